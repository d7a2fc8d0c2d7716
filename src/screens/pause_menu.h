#pragma once

#include "fight/game.h"

namespace zk {

// Opened by the frame loop (through Game::runPauseMenu) when "p" or "P" was read. Draws on
// page 0 only and leaves its text there; the frame loop restores the bout screen.
PauseOutcome runPauseMenu(Game& game);

}  // namespace zk
