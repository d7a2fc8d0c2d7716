/*
 * Turns the realtime clock into local time of day and the monotonic clock into timer ticks,
 * keeping no state between calls.
 */
#include "console/terminal/system_clock.h"

#include <ctime>

namespace zk {

TimeOfDay readTimeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // Nanoseconds are cut down to hundredths, 0 to 99.
    return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                     static_cast<int>(now.tv_nsec / 10'000'000)};
}

uint64_t readTicks() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 18.2 ticks per second: 91 ticks every 5 s, counted without overflow.
    const auto seconds = static_cast<uint64_t>(now.tv_sec);
    const auto nanos = static_cast<uint64_t>(now.tv_nsec);
    // At 7 s, one whole block gives 91 and the other 2 s give 36.4, cut to 36: 127 ticks.
    return (seconds / 5u) * 91u + ((seconds % 5u) * 1'000'000'000u + nanos) * 91u / 5'000'000'000u;
}

}  // namespace zk
