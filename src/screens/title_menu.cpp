#include "screens/title_menu.h"

#include <array>
#include <string_view>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/text_screen.h"
#include "screens/load_save_screens.h"
#include "screens/menu.h"
#include "screens/screen_texts.h"

namespace zk {

namespace {

constexpr std::string_view gameName = "          Z A R N   K E V O T";
constexpr std::string_view noticeMaker = "      (C) 2011 ZARN KEVOT GAMES";
constexpr std::string_view noticeGame = "    A FIGHT FOR TWO ON ONE KEYBOARD";

// The most each screen fills: the heading's widest line, down to its last text.
constexpr ScreenReach titleReach{35, 23};
constexpr ScreenReach mainMenuReach{20, 10};
constexpr ScreenReach exitReach{35, 22};
// Help and load come back into the menu; any other key shows it again.
constexpr std::array mainMenuChoices{
    MenuChoice<Next>{"1.NEW GAME", "1", Next::PlayerEntry},
    MenuChoice<Next>{"2.LOAD GAME", "2", Next::MainMenu, runLoadScreen},
    MenuChoice<Next>{"3.HELP", "3", Next::MainMenu, showHelpFromMenu},
    MenuChoice<Next>{"4.EXIT GAME", "4", Next::ExitScreen},
};

// Rows 1 to 10 of the title and exit screens; only the version line differs between them.
void printHeading(Console& console, std::string_view versionLine) {
    printLines(console, {"", "", gameName, "", versionLine, "", noticeMaker, "", noticeGame, ""});
}

}  // namespace

Next runTitleScreen(Game& game) {
    Console& console = game.console;
    const KeyGateScope keys(console, keyboardOnly);
    setScreenReach(console, titleReach);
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
    const KeyGateScope keys(console, keyboardOnly);
    Next next = Next::MainMenu;
    while (next == Next::MainMenu) {
        setScreenReach(console, mainMenuReach);
        clearScreen(console);
        printLines(console, {"", gameMenuTitle});
        next = chooseFrom<Next>(game, files, mainMenuChoices, Next::MainMenu);
    }
    return next;
}

Next runExitScreen(Game& game) {
    Console& console = game.console;
    const KeyGateScope keys(console, keyboardOnly);
    setScreenReach(console, exitReach);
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
