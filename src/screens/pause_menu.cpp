#include "screens/pause_menu.h"

#include "console/console.h"
#include "savegame/load_save_screens.h"
#include "screens/help_screen.h"

namespace zk {

namespace {

constexpr ScreenReach pauseMenuReach{10, 14};

}  // namespace

PauseOutcome runPauseMenu(Game& game) {
    Console& console = game.console;
    setScreenReach(console, pauseMenuReach);
    clearScreen(console);
    setColor(console, 1);
    printLines(console, {"", "1.CONTINUE", "", "2.NEW GAME", "", "3.AGAIN", "", "4.LOAD", "",
                         "5.SAVE", "", "6.HELP", "", "7.EXIT", ""});
    const std::string choice = waitKey(console);
    // "3.AGAIN" goes on with the bout exactly as "1.CONTINUE" does.
    if (choice == "1" || choice == "3") {
        return PauseOutcome::Continue;
    }
    if (choice == "2") {
        return PauseOutcome::NewGame;
    }
    if (choice == "4") {
        runLoadScreen(game);
    } else if (choice == "5") {
        runSaveScreen(game);
    } else if (choice == "6") {
        showHelpScreen(game);
    } else if (choice == "7") {
        return PauseOutcome::Exit;
    }
    return PauseOutcome::Stay;
}

}  // namespace zk
