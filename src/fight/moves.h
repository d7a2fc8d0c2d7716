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

void player1Quan(Game& game, float frame);
void player1Jian(Game& game, float frame);
void player1Dao(Game& game, float frame);
void player1Jump(Game& game, float frame);
void player1DaJue(Game& game);

void player2Quan(Game& game, float frame);
void player2Jian(Game& game, float frame);
void player2Dao(Game& game, float frame);
void player2Jump(Game& game, float frame);
void player2DaJue(Game& game);

}  // namespace zk
