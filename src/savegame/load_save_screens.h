#pragma once

#include <string_view>

#include "fight/game.h"

namespace zk {

// A saved game is a file of 128-byte records, the first holding this text.
inline constexpr int savedGameRecordLength = 128;
inline constexpr std::string_view savedGameIdentification = "ZK2011FILE";

// Lists the saved games, asks for a name and loads it into the match (fighters' names, HP,
// EP and columns). Called by the main menu, the pause menu and the result screen.
void runLoadScreen(Game& game);

// Lists the saved games, asks for a name and saves the match's fighters. Pause menu only.
void runSaveScreen(Game& game);

}  // namespace zk
