#pragma once

// Runs a load or save screen with a name typed at its prompt.

#include <string_view>

#include "support/test_game.h"

namespace zk::test {

using Screen = void (*)(Game&);

// Types the name and Enter at the screen's prompt; the error code raised, or 0.
int runTyped(TestGame& t, Screen screen, std::string_view typed);

}  // namespace zk::test
