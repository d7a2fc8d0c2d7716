#pragma once

#include "fight/game.h"

namespace zk {

// One page of instructions in HelpMode. Called by the main menu and the pause menu. Returns in
// GameMode with colours 1 on 7 and every page blank (both changes of mode clear them).
void showHelpScreen(Game& game);

}  // namespace zk
