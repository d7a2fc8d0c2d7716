/*
 * Shows one fixed page of instructions and holds it until a key is pressed. Control runs straight
 * through: the console goes into HelpMode, the whole text is printed in one call, and the way back
 * to GameMode starts only after the key. Nothing is kept between calls.
 */
#include "screens/help_screen.h"

#include "console/console.h"
#include "console/keyboard.h"
#include "console/text_screen.h"

namespace zk {

namespace {

// The widest line is the heading's; the first of the 29 lines scrolls away.
constexpr ScreenReach helpReach{77, 28};

}  // namespace

// Of the game only its console is used; the match is not touched, so the pause menu can open this
// page in mid-fight.
void showHelpScreen(Game& game) {
    Console& console = game.console;
    // Must stay a named object: an unnamed one would end at its semicolon, before waitKey runs.
    const KeyGateScope keys(console, keyboardOnly);
    clearScreen(console);
    setScreenMode(console, ScreenMode::HelpMode);
    // Width 77 is the heading's 31 dashes, 15 characters of title and 31 more dashes.
    setScreenReach(console, helpReach);
    // The 29th line ends on the bottom row of the scroll region, so the first line scrolls
    // away and rows 29 and 30 are blank while the key is awaited.
    printLines(console,
               {
                   "",
                   "-------------------------------ZARN KEVOT 2011-------------------------------",
                   "",
                   "HELP FOR THE GAME:",
                   "ZARN KEVOT 2011, version 3.00, a game by ZARN KEVOT GAMES.",
                   "(C) 2009-2011 ZARN KEVOT GAMES.",
                   "",
                   "1.Controlling on the standard keyboard:",
                   "    The Left:              | The right:(Small keyboard)",
                   "   a : TO LEFT             |     4 : TO LEFT",
                   "   d : TO RIGHT            |     6 : TO RIGHT",
                   "   s : QUAN                |     5 : QUAN",
                   "   q : JIAN                |     7 : JIAN",
                   "   e : DAO                 |     9 : DAO",
                   "   x : DA JUE              |     2 : DA JUE",
                   "Note:",
                   " When you use the small keyboard, you MUST keep the 'Num Lock' on.",
                   "",
                   "2.Files:",
                   " You can save the condition to file.",
                   " Just input the file name, and the file will be saved together with",
                   "  this programme, named 'XXX.ZKF'.",
                   "Note: You can only use this version's record files, not others.",
                   "",
                   "3.Helps:",
                   " You can use this help to help you, or tell us to help you solve some",
                   "  serious problems.",
                   " Write to us by e-mail: zarnkevot@example.org",
                   ">>>>>>>>>>>>PRESS ANY KEYS TO RETURN.",
               });
    // Has to come before the mode changes back, since that change blanks the page being read.
    // Which key it was does not matter.
    waitKey(console);
    setScreenMode(console, ScreenMode::GameMode);
    setColor(console, 1, 7);
}

}  // namespace zk
