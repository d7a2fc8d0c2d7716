#pragma once

// The one context object of a run: the console and the match, passed by reference to every
// routine above the console.

#include <functional>
#include <utility>

#include "console/console.h"
#include "fight/match.h"

namespace zk {

// What the pause menu tells the frame loop to do next.
enum class PauseOutcome : uint8_t { Continue, NewGame, Exit, Stay };

// How a bout's frame loop ended.
enum class BoutEnd : uint8_t { KnockOut, NewGame, Exit };

struct Game;

// Lets a test see every delay of a bout (the animations' pauses) without timing it.
struct DelayObserver {
    virtual ~DelayObserver() = default;
    virtual void beforeDelay(float units) = 0;
};

// The pause menu lives with the screens, above the fight engine, so the frame loop reaches
// it through the context; whoever makes the Game (the screen loop, a test) must give one: a
// routine, or an object holding what the menu needs beyond the Game (the screens' one holds
// the file layer of its load and save screens).
using PauseMenuRoutine = PauseOutcome(Game& game);
using PauseMenu = std::function<PauseMenuRoutine>;

struct Game {
    Game(Console& gameConsole, PauseMenu pauseMenu)
        : console(gameConsole), runPauseMenu(std::move(pauseMenu)) {}

    Console& console;
    Match match;
    PauseMenu runPauseMenu;
    DelayObserver* delayObserver = nullptr;
    SideHolders sides;
};

inline Fighter& fighterOf(Game& game, Player player) {
    return fighterOf(game.match, player);
}

}  // namespace zk
