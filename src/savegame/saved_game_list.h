#pragma once

#include "fight/game.h"

namespace zk {

// Prints the names of the saved games of the current directory (names ending in ".ZKF" in any
// case, sorted), one per line at the cursor. A directory that cannot be read raises
// RuntimeError with the code of the system's error.
void listSavedGames(Game& game);

}  // namespace zk
