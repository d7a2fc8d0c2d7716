#pragma once

// Which fighter a player plays: player 1 (letters, on the left) or player 2 (keypad digits, on
// the right).

#include <cstddef>
#include <cstdint>

namespace zk {

enum class Side : uint8_t { Player1, Player2 };

inline constexpr Side otherSide(Side side) {
    return side == Side::Player1 ? Side::Player2 : Side::Player1;
}

// Where the side's entry is in the arrays of a BoutView and a Memory: player 1's first.
inline constexpr std::size_t indexOf(Side side) {
    return side == Side::Player1 ? 0 : 1;
}

}  // namespace zk
