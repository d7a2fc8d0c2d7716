#pragma once

#include "console/platform.h"
#include "fight/game.h"
#include "savegame/file_layer.h"
#include "screens/next.h"

namespace zk {

// The hand-over from a bout's frame loop to the screen that follows it.
Next nextAfterBout(BoutEnd end);

// Runs screens from next on until one returns Next::End. Every hand-over comes back here,
// so endless "2.AGAIN" never deepens the stack.
void runScreens(Game& game, FileLayer& files, Next next);

// The whole game after the program entry's settings: the title once, then the screen loop.
void runGame(Game& game, FileLayer& files);

// How a run ended; the exit status is 0 for every one of them.
enum class ProgramEnd : uint8_t {
    Finished,     // the exit screen
    Failed,       // a RuntimeError, answered by the error screen (or not, if that failed too)
    Break,        // Ctrl+C in a typed line; "*Break*" is on the screen
    InputClosed,  // the keyboard went away
};

// The program entry on a platform: failure handler, display settings, the game. main runs it
// on the terminal; tests run it on the scripted platform, and may put a file layer of their
// own under the saved games (null: the system's, the one place that picks it). `sides` says
// which sides the computer plays, so that the bouts take their keys from it alone.
ProgramEnd runProgram(Platform& platform, FileLayer* files = nullptr, SideHolders sides = {});

}  // namespace zk
