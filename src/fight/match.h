#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zk {

// What a fighter is doing. Stored as a 16-bit number; values outside the list do nothing.
enum class Action : int16_t { None = 0, Quan = 1, Jian = 2, Dao = 3, Jump = 4, DaJue = 5 };

struct Fighter {
    std::string name;
    int16_t hp = 0;
    int16_t ep = 0;
    int16_t column = 0;  // column of the head; every figure is drawn relative to it
    Action action = Action::None;
    int16_t frameCounter = 0;
};

struct Match {
    std::array<Fighter, 2> fighters;  // [0] player 1 (left, letters), [1] player 2 (keypad)
    int16_t kills = 0;
    float speedFactor = 0.0f;
};

// The two fighters, as they index Match::fighters.
enum class Player : uint8_t { One = 0, Two = 1 };

inline Fighter& fighterOf(Match& match, Player player) {
    return match.fighters[static_cast<std::size_t>(player)];
}

// Who plays a side in a bout: the people (at this keyboard, or a network guest as player 2)
// or the computer, whose side's keys then come from it alone.
enum class Holder : uint8_t { People, Computer };

struct SideHolders {
    Holder player1 = Holder::People;
    Holder player2 = Holder::People;
};

// The distance of every reach test and step rule: player 2's column minus player 1's, in
// 16 bits as the game's numbers are, so columns far apart wrap around.
inline int16_t distanceBetween(const Fighter& p1, const Fighter& p2) {
    return static_cast<int16_t>(p2.column - p1.column);
}

inline Player opponentOf(Player player) {
    return player == Player::One ? Player::Two : Player::One;
}

// The head texts: code page 437 white and black smiling faces.
inline constexpr std::string_view headNormal{"\x01", 1};
inline constexpr std::string_view headHit{"\x02", 1};

}  // namespace zk
