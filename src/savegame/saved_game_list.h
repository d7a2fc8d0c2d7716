#pragma once

#include "console/console.h"
#include "savegame/file_layer.h"

namespace zk {

// Prints the saved games of the current directory that a typed name can open (upper case,
// ending ".ZKF"; no hidden names, so never a journal; regular files and links to them only,
// never a dangling link), sorted, one per line at the cursor.
// A directory that cannot be read prints nothing.
void listSavedGames(Console& console, FileLayer& files);

}  // namespace zk
