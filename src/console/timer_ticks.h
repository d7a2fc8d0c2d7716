#pragma once

// The PC's timer tick, which Platform::ticks counts: 18.2 a second, exactly 91 every 5000 ms.
// Every conversion between ticks and time is made from these two numbers.

#include <cstdint>

namespace zk {

inline constexpr uint64_t ticksPerPeriod = 91;
inline constexpr uint64_t periodMilliseconds = 5000;

// The ticks of n whole seconds, rounded to the nearest (a fifth of a tick never ties):
// 18 n + round(n / 5), remainders 3 and 4 up.
uint64_t ticksInSeconds(uint64_t seconds);

// The ticks counted at a monotonic time of `seconds` and `nanoseconds` since its origin, in
// whole periods first, so that no product overflows.
uint64_t ticksAt(uint64_t seconds, uint64_t nanoseconds);

// How many whole milliseconds `ticks` ticks last.
uint64_t millisecondsOfTicks(uint64_t ticks);

}  // namespace zk
