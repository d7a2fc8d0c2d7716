#pragma once

// The computer player's strengths and the human timing each keeps to.

#include <cstdint>
#include <optional>
#include <string_view>

namespace zk {

enum class Strength : uint8_t { Weak, Medium, Strong, Hardest };

inline constexpr Strength everyStrength[] = {Strength::Weak, Strength::Medium, Strength::Strong,
                                             Strength::Hardest};
// What the page offers first (the command line's default is the same name).
inline constexpr Strength defaultStrength = Strength::Medium;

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

// "weak", "medium", "strong" or "hardest", as the command line and the page name them.
std::optional<Strength> strengthNamed(std::string_view name);
std::string_view nameOf(Strength strength);

}  // namespace zk
