#pragma once

// The hit step of the ordinary moves' hit frames, and DA JUE's hit, which always lands.

#include <cstdint>

#include "fight/game.h"

namespace zk {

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

}  // namespace zk
