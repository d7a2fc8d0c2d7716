/*
 * Converts between seconds and timer ticks in whole-number arithmetic, with no floating-point
 * rounding.
 */
#include "console/timer_ticks.h"

namespace zk {

namespace {

constexpr uint64_t periodSeconds = periodMilliseconds / 1000;
constexpr uint64_t nanosecondsPerSecond = 1'000'000'000;
static_assert(periodSeconds * 1000 == periodMilliseconds, "a period of whole seconds");

}  // namespace

uint64_t ticksInSeconds(uint64_t seconds) {
    // Adding half the divisor rounds to nearest: 3 seconds give (273 + 2) / 5 = 55.
    return (ticksPerPeriod * seconds + periodSeconds / 2) / periodSeconds;
}

uint64_t ticksAt(uint64_t seconds, uint64_t nanoseconds) {
    const uint64_t intoPeriod = (seconds % periodSeconds) * nanosecondsPerSecond + nanoseconds;
    return (seconds / periodSeconds) * ticksPerPeriod +
           intoPeriod * ticksPerPeriod / (periodSeconds * nanosecondsPerSecond);
}

uint64_t millisecondsOfTicks(uint64_t ticks) {
    // Rounds down: one tick gives 5000 / 91 = 54.
    return ticks * periodMilliseconds / ticksPerPeriod;
}

}  // namespace zk
