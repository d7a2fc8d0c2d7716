#include "fight/speed.h"

#include <cmath>
#include <limits>

#include "console/clock_chance.h"

namespace zk {

namespace {

// Floor of a non-negative count, held in 64 bits; NaN counts as 0 and a value past the
// 64-bit range as its largest value, so every loop built on it ends.
uint64_t wholeCount(double value) {
    if (!(value >= 1.0)) {
        return 0;
    }
    const double whole = std::floor(value);
    if (whole >= 18446744073709551615.0) {
        return std::numeric_limits<uint64_t>::max();
    }
    return static_cast<uint64_t>(whole);
}

}  // namespace

float measureSpeed(Game& game) {
    Console& console = game.console;
    float last = clockSeconds(console);
    float end = last + 5.0f;
    int32_t count = 0;
    for (;;) {
        if (count < std::numeric_limits<int32_t>::max()) {
            ++count;
        }
        const float now = clockSeconds(console);
        // The clock starts again at 0 at midnight (or is set back): the end moves back by the
        // same step, so the measurement still lasts 5 seconds of the clock's forward steps.
        if (now < last) {
            end -= last - now;
        }
        last = now;
        if (now >= end) {
            break;
        }
    }
    return static_cast<float>(count);
}

uint64_t delayIterations(float k, float speedFactor) {
    const float limit = k * speedFactor;
    return wholeCount(static_cast<double>(limit));
}

uint64_t pollsPerFrame(float speedFactor) {
    const uint64_t polls = wholeCount(static_cast<double>(speedFactor));
    return polls == 0 ? 1 : polls;
}

void spinIterations(const BusyPadding& padding, uint64_t n) {
    const uint64_t extra = wholeCount(static_cast<double>(n) * padding.spinsPerIteration);
    constexpr uint64_t most = std::numeric_limits<uint64_t>::max();
    // Past the 64-bit range the run is held at its largest, which still ends.
    spin(extra > most - n ? most : n + extra);
}

void delayUnits(Game& game, float k) {
    if (game.delayObserver != nullptr) {
        game.delayObserver->beforeDelay(k);
    }
    // What was drawn before the pause is shown during it.
    presentIfChanged(game.console);
    spinIterations(game.console.padding, delayIterations(k, game.match.speedFactor));
}

}  // namespace zk
