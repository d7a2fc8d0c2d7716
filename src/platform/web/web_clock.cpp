#include "platform/web/web_clock.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <ctime>

// Runs on the calling thread, the engine's worker: a real read of the browser's clock.
EM_JS(double, browserDateNow, (), { return Date.now(); });

namespace zk {

TimeOfDay readWebTimeOfDay(WebLocalTime& cache) {
    const double ms = browserDateNow();
    const auto second = static_cast<int64_t>(std::floor(ms / 1000.0));
    if (second != cache.second) {
        const auto when = static_cast<time_t>(second);
        tm local{};
        localtime_r(&when, &local);
        cache.local = TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, 0};
        cache.second = second;
    }
    TimeOfDay time = cache.local;
    time.hundredths = static_cast<int>((ms - static_cast<double>(second) * 1000.0) / 10.0);
    return time;
}

uint64_t readWebTicks() {
    // performance.now(): 91 ticks every 5000 ms.
    return static_cast<uint64_t>(emscripten_get_now() * 91.0 / 5000.0);
}

uint64_t readWebNanos() {
    return static_cast<uint64_t>(emscripten_get_now() * 1e6);
}

double millisecondsUntilTick(uint64_t deadline) {
    const double due = static_cast<double>(deadline) * 5000.0 / 91.0;
    return std::max(0.0, due - emscripten_get_now()) + 1.0;
}

}  // namespace zk
