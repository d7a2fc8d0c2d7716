#pragma once

// Both fighters' moves as the scheduler finds them: each fighter's table of actions
// (player1_moves.h, player2_moves.h), looked up by the action in progress.

#include "fight/game.h"
#include "fight/match.h"
#include "fight/move_tables.h"

namespace zk {

// The routine and frame count of the fighter's action; null for None and for any value
// outside the list (a saved game may hold one), which do nothing.
const ActionMove* actionMoveOf(Player player, Action action);

}  // namespace zk
