#pragma once

// Player 1's figures: the frames of QUAN, JIAN and DAO and the DA JUE, which the move
// routines (fight/moves.h) draw relative to the fighter's column.

#include "fight/move_model.h"

namespace zk {

extern const MoveTables player1MoveTables;

}  // namespace zk
