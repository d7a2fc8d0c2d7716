#pragma once

// The scripted sessions the replay check plays on each build: keys sent through a
// pseudo-terminal, each step ended by a text on the screen and a quiet spell, so that what is
// shown after a step never depends on how fast the machine is.

#include <chrono>
#include <string>
#include <vector>

namespace zk::replay {

struct Step {
    std::string keys;   // the bytes a terminal sends for them, written at once; may be empty
    std::string until;  // the text that ends the step once it shows; empty: quiet alone
    int rows = 0;       // a resize before the keys, when not 0
    int columns = 0;
};

struct Session {
    std::string name;
    int rows = 25;
    int columns = 80;
    std::vector<Step> steps;
};

// How long the screen must stay unchanged before a step counts as done.
inline constexpr std::chrono::milliseconds quietSpell{400};

// Menus, help (whole, and scrolled in 24 rows), player entry, a bout with the pause menu's
// save, load and help, the error screen, and a terminal too small for the game. None hits in a
// bout: a hit's damage is drawn at random from the clock.
std::vector<Session> scriptedSessions();

}  // namespace zk::replay
