#pragma once

// What a run asks of the computer player, as the command line and the page give it: the sides
// it plays and how well. Names and values only, so that the command line reads them without
// reaching into the computer's logic.

#include <cstdint>
#include <optional>
#include <string_view>

#include "computer/side.h"

namespace zk {

enum class Strength : uint8_t { Weak, Medium, Strong, Hardest };

inline constexpr Strength everyStrength[] = {Strength::Weak, Strength::Medium, Strength::Strong,
                                             Strength::Hardest};
// What the command line and the page start with.
inline constexpr Strength defaultStrength = Strength::Medium;

// "weak", "medium", "strong" or "hardest", as the command line and the page name them.
constexpr std::string_view nameOf(Strength strength) {
    switch (strength) {
        case Strength::Weak:
            return "weak";
        case Strength::Medium:
            return "medium";
        case Strength::Strong:
            return "strong";
        case Strength::Hardest:
            break;
    }
    return "hardest";
}

constexpr std::optional<Strength> strengthNamed(std::string_view name) {
    for (const Strength strength : everyStrength) {
        if (name == nameOf(strength)) {
            return strength;
        }
    }
    return std::nullopt;
}

// The sides the computer plays: none, either or both.
struct ComputerSides {
    bool player1 = false;
    bool player2 = false;

    friend bool operator==(const ComputerSides&, const ComputerSides&) = default;
};

constexpr bool plays(ComputerSides sides, Side side) {
    return side == Side::Player1 ? sides.player1 : sides.player2;
}

constexpr bool playsAny(ComputerSides sides) {
    return sides.player1 || sides.player2;
}

constexpr ComputerSides alsoPlaying(ComputerSides sides, Side side) {
    (side == Side::Player1 ? sides.player1 : sides.player2) = true;
    return sides;
}

}  // namespace zk
