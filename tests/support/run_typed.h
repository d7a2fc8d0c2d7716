#pragma once

// Runs a load or save screen with a name typed at its prompt.

#include <string_view>

#include "savegame/file_layer.h"
#include "support/test_game.h"

namespace zk::test {

using Screen = void (*)(Game&, FileLayer&);

// Runs the screen on t.files, or on the system's files when the test brings none.
void runScreen(TestGame& t, Screen screen);

// Types the name and Enter at the screen's prompt; the error code raised, or 0.
int runTyped(TestGame& t, Screen screen, std::string_view typed);

}  // namespace zk::test
