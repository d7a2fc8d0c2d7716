#pragma once

#include <cstdint>

namespace zk {

// Where the screen loop goes after a screen has returned. Screens never call the next one
// themselves, so a game of any length keeps the same stack depth.
enum class Next : uint8_t { MainMenu, PlayerEntry, Bout, ResultScreen, ExitScreen, End };

}  // namespace zk
