#pragma once

// Runs a load or save screen with a name typed at its prompt.

#include <string>
#include <string_view>

#include "savegame/file_layer.h"
#include "support/test_game.h"

namespace zk::test {

using Screen = void (*)(Game&, FileLayer&);

// Runs the screen on t.files, or on the system's files when the test brings none.
void runScreen(TestGame& t, Screen screen);

// Types the name and Enter at the screen's prompt; the error code raised, or 0.
int runTyped(TestGame& t, Screen screen, std::string_view typed);

// What a run of a screen gave: the error code raised (or 0) and the first fighter's name after.
struct ScreenRun {
    int code = 0;
    std::string firstName;
};

// Types the name at the screen in a fresh game in game mode whose fighters are firstName and
// DOG, on files (null: the system's).
ScreenRun runInFreshGame(Screen screen, std::string_view typed, FileLayer* files = nullptr,
                         const char* firstName = "CAT");

}  // namespace zk::test
