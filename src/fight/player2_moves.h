#pragma once

// Player 2's move routines, called by the scheduler only, and the table that names them for
// each action. Each draws the fighter's figure for one frame on page 0 relative to its
// column and, in a hit frame, settles the hit; a frame number outside the move's frames does
// nothing.

#include "fight/game.h"
#include "fight/move_tables.h"

namespace zk {

void player2Quan(Game& game, float frame);
void player2Jian(Game& game, float frame);
void player2Dao(Game& game, float frame);
void player2Jump(Game& game, float frame);
void player2DaJue(Game& game);

extern const ActionMoves player2Moves;

}  // namespace zk
