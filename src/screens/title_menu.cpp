#include "screens/title_menu.h"

#include <string_view>

#include "console/console.h"
#include "screens/help_screen.h"
#include "screens/load_save_screens.h"

namespace zk {

namespace {

constexpr std::string_view gameName = "          Z A R N   K E V O T";
constexpr std::string_view noticeMaker = "      (C) 2011 ZARN KEVOT GAMES";
constexpr std::string_view noticeGame = "    A FIGHT FOR TWO ON ONE KEYBOARD";

// Rows 1 to 10 of the title and exit screens; only the version line differs between them.
void printHeading(Console& console, std::string_view versionLine) {
    printLines(console, {"", "", gameName, "", versionLine, "", noticeMaker, "", noticeGame, ""});
}

}  // namespace

Next runTitleScreen(Game& game) {
    Console& console = game.console;
    clearScreen(console);
    printHeading(console, "             VER  2011(3.00)");
    locate(console, 18);
    printItem(console, "               Loading...   ", Separator::Semicolon);
    sleepSeconds(console, 1);
    // The column stays 29, so the next text does not fit and lands on row 23.
    locate(console, 22);
    printLine(console, "             GAME  START...");
    sleepSeconds(console, 2);
    return Next::MainMenu;
}

Next runMainMenu(Game& game, FileLayer& files) {
    Console& console = game.console;
    for (;;) {
        clearScreen(console);
        printLines(console, {"", "           GAME MENU", "", "1.NEW GAME", "", "2.LOAD GAME", "",
                             "3.HELP", "", "4.EXIT GAME", ""});
        const std::string choice = waitKey(console);
        if (choice == "4") {
            return Next::ExitScreen;
        }
        if (choice == "3") {
            showHelpScreen(game);
        } else if (choice == "2") {
            runLoadScreen(game, files);
        } else if (choice == "1") {
            return Next::PlayerEntry;
        }
    }
}

Next runExitScreen(Game& game) {
    Console& console = game.console;
    clearScreen(console);
    setColor(console, 1);
    // One leading space fewer than the title's version line.
    printHeading(console, "            VER  2011(3.00)");
    sleepSeconds(console, 2);
    locate(console, 22);
    printLine(console, "              GAME  EXIT");
    sleepSeconds(console, 2);
    return Next::End;
}

}  // namespace zk
