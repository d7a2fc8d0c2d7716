#pragma once

// Helpers the screen and hardening tests share: a game with the real screens, and the saved
// games the tests write byte by byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/text_screen.h"
#include "fight/game.h"
#include "screens/pause_menu.h"
#include "support/recording_platform.h"
#include "support/saved_game_bytes.h"

namespace zk {

// A game on a platform of the test's choice, with the real pause menu, already in GameMode
// with colours 1 on 7 as the program entry leaves it.
template <typename PlatformType>
struct GameOn {
    GameOn() {
        setScreenMode(console, ScreenMode::GameMode);
        setColor(console, 1, 7);
    }
    PlatformType platform;
    Console console{platform};
    SystemFileLayer files;
    Game game{console, PauseMenuWithFiles{files}};
};

// The colour dump of a one-colour screen whose text dump (ASCII only) is `text`: every
// character but a space becomes the colour digit, on the given background.
std::string paint(std::string_view text, char digit, int background = 7);

// The colour digits of a presented image, in the same form as colorDump of a console.
std::string colorDump(const PresentedImage& image);

}  // namespace zk
