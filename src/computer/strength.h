#pragma once

// The human timing each of the computer player's strengths keeps to.

#include "computer/settings.h"

namespace zk {

// Seconds. A key answers what was seen no sooner than leastReaction after it was shown, and
// up to reactionSpread later; two keys are at least leastInterval apart.
struct Timing {
    double leastReaction = 0.0;
    double reactionSpread = 0.0;
    double leastInterval = 0.0;
};

// What no strength goes past: a reaction of 150 ms, 7 keys a second.
inline constexpr Timing humanLimits{0.150, 0.0, 1.0 / 7.0};

Timing timingOf(Strength strength);

}  // namespace zk
