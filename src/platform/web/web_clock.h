#pragma once

#include <cstdint>

#include "console/platform.h"

namespace zk {

// The local time of day from the browser's clock, read afresh on every call (the speed
// factor counts these reads). The local-time conversion is redone only when the second
// changes, so a read costs one clock call.
struct WebLocalTime {
    int64_t second = INT64_MIN;
    TimeOfDay local;
};
TimeOfDay readWebTimeOfDay(WebLocalTime& cache);

// The PC timer tick, 18.2 per second, from the browser's monotonic clock.
uint64_t readWebTicks();

// The browser's monotonic clock (performance.now()) in nanoseconds.
uint64_t readWebNanos();

// Milliseconds from now to the first millisecond of tick deadline (0 when it has come).
double millisecondsUntilTick(uint64_t deadline);

}  // namespace zk
