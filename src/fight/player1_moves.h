#pragma once

// Player 1's move routines, called by the scheduler only, and the table that names them for
// each action. Each draws the fighter's figure for one frame on page 0 relative to its
// column and, in a hit frame, settles the hit; a frame number outside the move's frames does
// nothing.

#include "fight/game.h"
#include "fight/move_tables.h"

namespace zk {

void player1Quan(Game& game, float frame);
void player1Jian(Game& game, float frame);
void player1Dao(Game& game, float frame);
void player1Jump(Game& game, float frame);
void player1DaJue(Game& game);

extern const ActionMoves player1Moves;

}  // namespace zk
