#pragma once

// A whole game on a scripted platform in one line: `TestGame t; runSomething(t.game);`.

#include <gtest/gtest.h>

#include "console/console.h"
#include "fight/game.h"
#include "support/scripted_platform.h"

namespace zk {

// The pause menu of a game that is never paused: opening it fails the test.
inline PauseOutcome unexpectedPauseMenu(Game& /*game*/) {
    ADD_FAILURE() << "the pause menu opened";
    return PauseOutcome::Stay;
}

struct FileLayer;

struct TestGame {
    ScriptedPlatform platform;
    Console console{platform};
    Game game{console, unexpectedPauseMenu};
    FileLayer* files = nullptr;  // what a load or save screen runs on; null: the system's
};

}  // namespace zk
