#include "fight/speed.h"

#include "fight/pace.h"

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
    if (whole >= pastLargestCount) {
        return std::numeric_limits<uint64_t>::max();
    }
    return static_cast<uint64_t>(whole);
}

}  // namespace

float measureSpeed(Game& game) {
    return static_cast<float>(countClockReads(game, 5.0f));
}

uint64_t delayIterations(float k, float speedFactor) {
    const float limit = k * speedFactor;
    return wholeCount(static_cast<double>(limit));
}

uint64_t pollsPerFrame(float speedFactor) {
    const uint64_t polls = wholeCount(static_cast<double>(speedFactor));
    return polls == 0 ? 1 : polls;
}

void delayUnits(Game& game, float k) {
    if (game.delayObserver != nullptr) {
        game.delayObserver->beforeDelay(k);
    }
    // What was drawn before the pause is shown during it.
    presentIfChanged(game.console);
    pacedDelay(game.console, delayIterations(k, game.match.speedFactor));
}

}  // namespace zk
