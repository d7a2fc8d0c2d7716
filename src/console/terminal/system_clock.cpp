#include "console/terminal/system_clock.h"

#include <ctime>

namespace zk {

TimeOfDay readTimeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                     static_cast<int>(now.tv_nsec / 10'000'000)};
}

uint64_t readTicks() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 18.2 ticks per second: 182 ticks in 10 s.
    const auto nanos = static_cast<unsigned __int128>(now.tv_sec) * 1'000'000'000u +
                       static_cast<unsigned __int128>(now.tv_nsec);
    return static_cast<uint64_t>(nanos * 182u / 10'000'000'000u);
}

}  // namespace zk
