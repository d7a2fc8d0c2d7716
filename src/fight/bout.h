#pragma once

#include "fight/game.h"

namespace zk {

// Begins a bout (resets, reseeds chance, draws the bout screen) and runs its frame loop.
// Called by player entry and by the result screen's "2.AGAIN".
BoutEnd startBout(Game& game);

// Runs frames until a K.O. or until the pause menu leaves the bout.
BoutEnd runFrameLoop(Game& game);

}  // namespace zk
