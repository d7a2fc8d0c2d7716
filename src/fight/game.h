#pragma once

// The one context object of a run: the console and the match, passed by reference to every
// routine above the console.

#include "console/console.h"
#include "fight/match.h"

namespace zk {

// What the pause menu tells the frame loop to do next.
enum class PauseOutcome : uint8_t { Continue, NewGame, Exit, Stay };

// How a bout's frame loop ended.
enum class BoutEnd : uint8_t { KnockOut, NewGame, Exit };

struct Game;
// Saved-game file access (savegame/), chosen once by runProgram. The fight never uses it; it
// rides here because the pause menu, which reaches the save screen, is called with Game only.
struct FileLayer;

// Lets a test see every delay of a bout (the animations' pauses) without timing it.
struct DelayObserver {
    virtual ~DelayObserver() = default;
    virtual void beforeDelay(float units) = 0;
};

// The pause menu lives with the screens, above the fight engine, so the frame loop reaches
// it through the context; whoever makes the Game (the screen loop, a test) must give one.
using PauseMenuRoutine = PauseOutcome(Game& game);

struct Game {
    Game(Console& gameConsole, PauseMenuRoutine& pauseMenu)
        : console(gameConsole), runPauseMenu(pauseMenu) {}

    Console& console;
    Match match;
    PauseMenuRoutine& runPauseMenu;
    FileLayer* files = nullptr;
    DelayObserver* delayObserver = nullptr;
};

inline Fighter& fighterOf(Game& game, Player player) {
    return fighterOf(game.match, player);
}

}  // namespace zk
