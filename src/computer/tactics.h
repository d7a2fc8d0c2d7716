#pragma once

// What a computer player presses next, from what it has seen: the choice of a move, never
// its timing (computer_player.h keeps the clock).

#include <cstdint>
#include <vector>

#include "computer/bout_view.h"
#include "computer/dice.h"
#include "computer/strength.h"

namespace zk {

// What a player keeps in mind between looks: where the figures were last seen, for frames
// that cover one of them.
struct Memory {
    int16_t column[2] = {5, 30};
    // It stood while the other moved, since its own last move: both fighters' frames count
    // on in every action frame, so its next move key would end unplayed and only a second
    // one starts it.
    bool stoodThrough = false;
};

// Takes in one presented bout frame; every frame, so that nothing between looks is missed.
void remember(Memory& memory, const BoutView& view, Side side);

// The keys to press next, in order, for the side seeing `view`; empty when the best is to
// wait for the next look.
std::vector<char> chooseKeys(Strength strength, Side side, const BoutView& view, Memory& memory,
                             Dice& dice);

}  // namespace zk
