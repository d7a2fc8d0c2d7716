#pragma once

#include "fight/game.h"

namespace zk {

// Begins a bout (resets, reseeds chance, draws the bout screen) and runs its frame loop.
// Called by the screen loop only, when player entry or the result screen's "2.AGAIN" hands
// over to a bout.
BoutEnd startBout(Game& game);

}  // namespace zk
