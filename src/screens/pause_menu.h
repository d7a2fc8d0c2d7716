#pragma once

#include "fight/game.h"
#include "savegame/file_layer.h"

namespace zk {

// Opened by the frame loop (through Game::runPauseMenu) when "p" or "P" was read. Draws on
// page 0 only and leaves its text there; the frame loop restores the bout screen.
PauseOutcome runPauseMenu(Game& game, FileLayer& files);

// The pause menu a Game carries: it holds the file layer its load and save screens use.
struct PauseMenuWithFiles {
    FileLayer& files;
    PauseOutcome operator()(Game& game) const { return runPauseMenu(game, files); }
};

}  // namespace zk
