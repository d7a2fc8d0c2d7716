#pragma once

// Helpers the screen and hardening tests share: a game with the real screens and a saved-game
// file written byte by byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/text_screen.h"
#include "fight/game.h"
#include "screens/pause_menu.h"
#include "support/recording_platform.h"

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

// The values of a saved game, in the order of its records 2 to 9.
struct SavedValues {
    std::string name1;
    std::string name2;
    int16_t hp1 = 300;
    int16_t hp2 = 300;
    int16_t ep1 = 100;
    int16_t ep2 = 100;
    int16_t column1 = 5;
    int16_t column2 = 30;
};

// Writes `fileName` in the current directory as nine 128-byte records: a text as its length
// (two bytes, little-endian) and its characters, an integer as two little-endian bytes.
void writeSavedGame(const std::string& fileName, const SavedValues& values,
                    std::string_view identification = "ZK2011FILE");

// The colour dump of a one-colour screen whose text dump (ASCII only) is `text`: every
// character but a space becomes the colour digit, on the given background.
std::string paint(std::string_view text, char digit, int background = 7);

// The colour digits of a presented image, in the same form as colorDump of a console.
std::string colorDump(const PresentedImage& image);

}  // namespace zk
