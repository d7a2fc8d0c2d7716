/*
 * Reads the real-time clock for the time of day and the monotonic clock for ticks and nanoseconds,
 * so setting the system's time shifts only the first.
 */
#include "platform/terminal/system_clock.h"

#include <ctime>

#include "console/timer_ticks.h"

namespace zk {

namespace {

TimeOfDay localTimeOf(time_t second) {
    tm local{};
    localtime_r(&second, &local);
    // The hundredths stay 0 here; callers fill them from the same clock reading.
    return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, 0};
}

int hundredthsOf(const timespec& now) {
    // Rounds down, within 0 to 99: 987,654,321 ns gives 98.
    return static_cast<int>(now.tv_nsec / 10'000'000);
}

}  // namespace

TimeOfDay readTimeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    TimeOfDay time = localTimeOf(now.tv_sec);
    time.hundredths = hundredthsOf(now);
    return time;
}

TimeOfDay readTimeOfDay(LocalTimeCache& cache) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto second = static_cast<int64_t>(now.tv_sec);
    // Unequal rather than later, so a clock set back is converted again too.
    if (second != cache.second) {
        cache.local = localTimeOf(now.tv_sec);
        cache.second = second;
    }
    TimeOfDay time = cache.local;
    time.hundredths = hundredthsOf(now);
    return time;
}

uint64_t readTicks() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return ticksAt(static_cast<uint64_t>(now.tv_sec), static_cast<uint64_t>(now.tv_nsec));
}

uint64_t readMonotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before multiplying, so the product is 64-bit.
    return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(now.tv_nsec);
}

}  // namespace zk
