#pragma once

#include "fight/game.h"
#include "screens/next.h"

namespace zk {

// Starts a new game: KILLS back to 0, both names typed, the speed measured; hands over to
// the first bout. Reached from the main menu, the result screen and the pause menu.
Next runPlayerEntry(Game& game);

}  // namespace zk
