#include "screens/pause_menu.h"

#include "console/console.h"
#include "screens/help_screen.h"
#include "screens/load_save_screens.h"

namespace zk {

PauseOutcome runPauseMenu(Game& game, FileLayer& files) {
    Console& console = game.console;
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
        runLoadScreen(game, files);
    } else if (choice == "5") {
        runSaveScreen(game, files);
    } else if (choice == "6") {
        showHelpScreen(game);
    } else if (choice == "7") {
        return PauseOutcome::Exit;
    }
    return PauseOutcome::Stay;
}

}  // namespace zk
