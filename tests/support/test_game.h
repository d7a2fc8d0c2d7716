#pragma once

// A whole game on a scripted platform in one line: `TestGame t; runSomething(t.game);`.

#include "console/console.h"
#include "fight/game.h"
#include "support/scripted_platform.h"

namespace zk {

struct TestGame {
    ScriptedPlatform platform;
    Console console{platform};
    Game game{console};
};

}  // namespace zk
