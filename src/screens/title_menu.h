#pragma once

#include "fight/game.h"
#include "savegame/file_layer.h"
#include "screens/next.h"

namespace zk {

// Run once by the program entry, in GameMode with colours 1 on 7; hands over to the main menu.
Next runTitleScreen(Game& game);

// Leaves only for player entry or the exit screen; help and load come back into it.
Next runMainMenu(Game& game, FileLayer& files);

// The last screen of a normal run: the screen loop ends after it.
Next runExitScreen(Game& game);

}  // namespace zk
