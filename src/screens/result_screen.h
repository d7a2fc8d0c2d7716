#pragma once

#include "fight/game.h"
#include "savegame/file_layer.h"
#include "screens/next.h"

namespace zk {

// Entered after a bout's K.O.: the picture once, then the outcome and the after-bout menu,
// drawn again after a load or a key that chooses nothing.
Next runResultScreen(Game& game, FileLayer& files);

}  // namespace zk
