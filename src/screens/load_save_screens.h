#pragma once

#include "fight/game.h"
#include "savegame/file_layer.h"

namespace zk {

// Lists the saved games, asks for a name and loads it into the match (fighters' names, HP,
// EP and columns). Called by the main menu, the pause menu and the result screen.
void runLoadScreen(Game& game, FileLayer& files);

// Lists the saved games, asks for a name and saves the match's fighters. Pause menu only.
void runSaveScreen(Game& game, FileLayer& files);

}  // namespace zk
