/*
 * Reads the browser's wall clock for the time of day and its monotonic clock for ticks and
 * nanoseconds. Both tick conversions use the same two constants, so a deadline in ticks and the
 * current tick are measured on one scale.
 */
#include "platform/web/web_clock.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "console/timer_ticks.h"

// Runs on the calling thread, the engine's worker: a real read of the browser's clock.
EM_JS(double, browserDateNow, (), { return Date.now(); });

namespace zk {

namespace {

// Held as doubles so that the conversions below keep their fractions.
constexpr auto periodTicks = static_cast<double>(ticksPerPeriod);
constexpr auto periodMs = static_cast<double>(periodMilliseconds);

}  // namespace

TimeOfDay readWebTimeOfDay(WebLocalTime& cache) {
    const double ms = browserDateNow();
    const auto second = static_cast<int64_t>(std::floor(ms / 1000.0));
    // The cache starts at INT64_MIN, so the first read always converts.
    if (second != cache.second) {
        const auto when = static_cast<time_t>(second);
        tm local{};
        localtime_r(&when, &local);
        cache.local = TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, 0};
        cache.second = second;
    }
    TimeOfDay time = cache.local;
    // What is left of the second, in steps of 10 ms: 987 ms gives 98.
    time.hundredths = static_cast<int>((ms - static_cast<double>(second) * 1000.0) / 10.0);
    return time;
}

uint64_t readWebTicks() {
    // From performance.now().
    return static_cast<uint64_t>(emscripten_get_now() * periodTicks / periodMs);
}

uint64_t readWebNanos() {
    return static_cast<uint64_t>(emscripten_get_now() * 1e6);
}

double millisecondsUntilTick(uint64_t deadline) {
    // The reverse of readWebTicks: the clock reading at which the count reaches deadline.
    const double due = static_cast<double>(deadline) * periodMs / periodTicks;
    return std::max(0.0, due - emscripten_get_now()) + 1.0;
}

}  // namespace zk
