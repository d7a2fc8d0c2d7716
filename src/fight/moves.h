#pragma once

// Both fighters' move routines, called by the scheduler only. Each draws its fighter's figure
// for one frame on page 0 relative to the fighter's column and, in a hit frame, settles the
// hit. The frame number is whole-valued; a number outside the move's frames does nothing.

#include <cstdint>

#include "fight/game.h"

namespace zk {

enum class Player : uint8_t { One = 0, Two = 1 };

inline Fighter& fighterOf(Game& game, Player player) {
    return game.match.fighters[static_cast<std::size_t>(player)];
}

inline Player opponentOf(Player player) {
    return player == Player::One ? Player::Two : Player::One;
}

// What one ordinary move costs and gains when its hit step runs.
struct HitRule {
    int16_t reach = 0;         // the defender is hit at this distance or less
    int16_t epCost = 0;        // taken first, hit or miss
    int16_t damageSpread = 0;  // damage 5 + floor(spread * r) + EP \ 20
    int16_t epSpread = 0;      // gain 5 + floor(spread * r')
    int16_t hpGain = 0;
};

// Settles one hit frame of the attacker's move; returns whether it hit (the defender's head
// is then drawn as the hit head). A miss draws no random number.
bool runHitStep(Game& game, Player attacker, const HitRule& rule);

// Draws the defender's head at row 16 of its column: the hit head when the attacker's hit
// step of this frame hit.
void drawDefenderHead(Game& game, Player attacker, bool hit);

// DA JUE hits at any distance: 50 HP off the defender, 5 + floor(5 r) EP and 10 HP to the
// attacker. Its cost of 40 EP is taken before the beam, by the move itself.
void settleDaJue(Game& game, Player attacker);

// The jump looks the same for both fighters: lifted from rows 16-19 to 12-16 and back, one HP
// lost on landing; it moves no column and is never hit or hitting.
void playJump(Game& game, Player jumper, float frame);

// One frame of the fighter's QUAN, JIAN, DAO or jump, drawn from that fighter's tables; any
// other action does nothing.
void playCounted(Game& game, Player player, Action action, float frame);

// The fighter's whole DA JUE in one call: banner, 40 EP, figure, beam with its waits, hit.
void playDaJue(Game& game, Player player);

template <Player player, Action action>
void playStep(Game& game, float frame) {
    playCounted(game, player, action, frame);
}

template <Player player>
void playSpecial(Game& game) {
    playDaJue(game, player);
}

// The scheduler's routines, one a fighter and move: the fighters differ only in their tables.
inline constexpr auto& player1Quan = playStep<Player::One, Action::Quan>;
inline constexpr auto& player1Jian = playStep<Player::One, Action::Jian>;
inline constexpr auto& player1Dao = playStep<Player::One, Action::Dao>;
inline constexpr auto& player1Jump = playStep<Player::One, Action::Jump>;
inline constexpr auto& player1DaJue = playSpecial<Player::One>;

inline constexpr auto& player2Quan = playStep<Player::Two, Action::Quan>;
inline constexpr auto& player2Jian = playStep<Player::Two, Action::Jian>;
inline constexpr auto& player2Dao = playStep<Player::Two, Action::Dao>;
inline constexpr auto& player2Jump = playStep<Player::Two, Action::Jump>;
inline constexpr auto& player2DaJue = playSpecial<Player::Two>;

}  // namespace zk
