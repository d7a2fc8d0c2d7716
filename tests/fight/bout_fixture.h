#pragma once

// A game ready for a bout on the scripted platform, with every frame it showed kept.

#include <string>
#include <vector>

#include "console/console.h"
#include "fight/game.h"
#include "support/recording_platform.h"
#include "support/test_game.h"

namespace zk {

// Records every delay's length.
struct DelayLog : DelayObserver {
    void beforeDelay(float units) override { delays.push_back(units); }
    std::vector<float> delays;
};

struct BoutGame {
    // GameMode in blue on light grey as the program sets it, players "AL" and "BO", speed
    // factor 1 (one poll per action frame), the clock at noon; nothing presented yet.
    explicit BoutGame(PauseMenuRoutine& pauseMenu = unexpectedPauseMenu);

    // With nothing else presenting, each frame of a bout is presented once, at its wait or
    // at its first poll.
    RecordingPlatform platform;
    Console console{platform};
    Game game;
};

// Rows first to last (counted from 1) of a page, each as "NN|" and its glyphs, trailing
// blanks removed; starts with a newline like the screen dumps.
std::string rowsDump(const std::vector<Cell>& cells, int width, int first, int last);
std::string rowsDump(const Console& console, int first, int last);

// The rows a bout changes from frame to frame: the status block (4 to 7) and the arena (12 to
// 19), for each presented image from `from` on, headed "frame N".
std::string framesDump(const RecordingPlatform& platform, std::size_t from = 0);

// A match in mid-bout: columns, full HP and EP, no actions, counters at 0; bout screen drawn.
void setUpBout(BoutGame& t, int16_t column1, int16_t column2);

}  // namespace zk
