/*
 * Runs the pause menu, the help screen and whole bouts on a scripted platform that feeds them
 * keys, then compares the text, colours, cursor row and screen mode left behind with expected
 * values. A screen that waits for a key once the script is used up throws ScriptEnded, which lets
 * a test stop the help page or an endless bout while its last picture is still there to dump. Page
 * 1 holds the background that a bout's frames restore, so some tests check it as well as page 0.
 */
#include <gtest/gtest.h>

#include "console/text_screen.h"
#include "fight/bout.h"
#include "screens/help_screen.h"
#include "screens/pause_menu.h"
#include "support/scratch_directory.h"
#include "support/screen_dump.h"
#include "support/screen_fixture.h"

namespace zk {
namespace {

using ScreenGame = GameOn<ScriptedPlatform>;

// A dump begins with a newline of its own, so the blank line after it is row 1, "1.CONTINUE" is on
// row 2 and "7.EXIT" on row 14.
constexpr const char* pauseMenuText = R"(

1.CONTINUE

2.NEW GAME

3.AGAIN

4.LOAD

5.SAVE

6.HELP

7.EXIT
)";

TEST(PauseMenu, EachChoiceGivesItsOutcome) {
    CurrentScratchDirectory directory;  // the load and save screens list it
    struct Case {
        // Key values instead of a string, because key::up in the last case has no character to
        // write it with.
        std::vector<Key> keys;
        PauseOutcome expected;
    };
    const Case cases[] = {
        {keysOf("1"), PauseOutcome::Continue}, {keysOf("2"), PauseOutcome::NewGame},
        {keysOf("3"), PauseOutcome::Continue},  // "3.AGAIN" does not restart the bout
        {keysOf("4\r"), PauseOutcome::Stay},    // load screen, empty name
        {keysOf("5\r"), PauseOutcome::Stay},    // save screen, empty name
        {keysOf("6x"), PauseOutcome::Stay},     // help screen and its key
        {keysOf("7"), PauseOutcome::Exit},     {keysOf("8"), PauseOutcome::Stay},
        {keysOf("p"), PauseOutcome::Stay},     {{key::up}, PauseOutcome::Stay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(static_cast<int>(c.keys.front().code)));
        ScreenGame t;
        setColor(t.console, 9);
        t.platform.pressKeys(c.keys);
        EXPECT_EQ(runPauseMenu(t.game, t.files), c.expected);
        // The sub-screens must use up their own keys: the "\r" of "4\r" ends the name entry and
        // the "x" of "6x" closes help. A key left queued would reach whatever reads next.
        EXPECT_TRUE(t.platform.keyQueue().empty());
    }
}

TEST(PauseMenu, DrawsInBlueOnPageZeroOnly) {
    ScreenGame t;
    printItem(t.console, "BOUT SCREEN", Separator::Newline);
    // Page 1 gets its own copy of the text, so a menu that also drew on or cleared that page would
    // show up in the last dump.
    copyPage(t.console, 0, 1);
    // Any colour but 1 will do here: the colour check below then passes only if the menu sets blue
    // itself.
    setColor(t.console, 9);
    t.platform.press("0");
    EXPECT_EQ(runPauseMenu(t.game, t.files), PauseOutcome::Stay);
    EXPECT_EQ(screenDump(t.console), pauseMenuText);
    EXPECT_EQ(colorDump(t.console), paint(pauseMenuText, '1'));
    EXPECT_EQ(screenDump(t.console, 1), "\nBOUT SCREEN\n");
    // "7.EXIT" is on row 14, and the cursor ends two rows below it.
    EXPECT_EQ(t.console.row, 16);
}

constexpr const char* helpText = R"(
-------------------------------ZARN KEVOT 2011-------------------------------

HELP FOR THE GAME:
ZARN KEVOT 2011, version 3.00, a game by ZARN KEVOT GAMES.
(C) 2009-2011 ZARN KEVOT GAMES.

1.Controlling on the standard keyboard:
    The Left:              | The right:(Small keyboard)
   a : TO LEFT             |     4 : TO LEFT
   d : TO RIGHT            |     6 : TO RIGHT
   s : QUAN                |     5 : QUAN
   q : JIAN                |     7 : JIAN
   e : DAO                 |     9 : DAO
   x : DA JUE              |     2 : DA JUE
Note:
 When you use the small keyboard, you MUST keep the 'Num Lock' on.

2.Files:
 You can save the condition to file.
 Just input the file name, and the file will be saved together with
  this programme, named 'XXX.ZKF'.
Note: You can only use this version's record files, not others.

3.Helps:
 You can use this help to help you, or tell us to help you solve some
  serious problems.
 Write to us by e-mail: zarnkevot@example.org
>>>>>>>>>>>>PRESS ANY KEYS TO RETURN.
)";

// The 29th line scrolls the first away: 28 lines on rows 1 to 28, rows 29 and 30 blank.
TEST(HelpScreen, ShowsItsPageInHelpModeWithTheLastTwoRowsBlank) {
    ScreenGame t;
    // No key is scripted, so the wait for one throws before the screen can return to GameMode, and
    // the help page stays up for the checks.
    EXPECT_THROW(showHelpScreen(t.game), ScriptEnded);
    EXPECT_EQ(t.console.mode, ScreenMode::HelpMode);
    EXPECT_EQ(t.console.width, 80);
    EXPECT_EQ(t.console.height, 30);
    EXPECT_EQ(screenDump(t.console), helpText);
    // The last argument is the background: 0 in help, unlike the 7 of GameMode.
    EXPECT_EQ(colorDump(t.console), paint(helpText, '1', 0));
    EXPECT_EQ(t.console.row, 29);
}

TEST(HelpScreen, ReturnsToABlankGameModeInBlueOnGrey) {
    ScreenGame t;
    printItem(t.console, "BEFORE", Separator::Newline);
    // Both pages hold text beforehand, so the blank dumps at the end prove that each was erased.
    copyPage(t.console, 0, 1);
    t.platform.press("x");
    showHelpScreen(t.game);
    EXPECT_EQ(t.console.mode, ScreenMode::GameMode);
    EXPECT_EQ(t.console.textColor, 1);
    EXPECT_EQ(t.console.background, 7);
    EXPECT_EQ(screenDump(t.console, 0), "\n");
    EXPECT_EQ(screenDump(t.console, 1), "\n");
}

// A bout between two fighters, the pause menu reachable as the screen loop gives it.
void startPausableBout(ScreenGame& t) {
    t.game.match.fighters[0].name = "ALICE";
    t.game.match.fighters[1].name = "BOB";
    // Player entry normally measures this value; the tests start the bout directly and need a
    // fixed one.
    t.game.match.speedFactor = 1.0f;
}

// "1.CONTINUE" starts a new frame at once, drawn over the menu text that is still there.
TEST(PauseMenu, ResumedFrameIsDrawnOverTheMenuText) {
    ScreenGame t;
    startPausableBout(t);
    // The keys arrive when the bout first waits, after a frame has been drawn: "p" opens the menu
    // and "1" leaves it. The next wait finds the script empty and throws, so the dump shows the
    // resumed frame.
    t.platform.pressAtWait("p1");
    EXPECT_THROW(startBout(t.game), ScriptEnded);
    // The status block covers rows 4 to 7 and with them "2.NEW GAME" and "3.AGAIN". Its spaces
    // overwrite too: "HP: 300" ends in column 9, yet the final "E" of "2.NEW GAME" in column 10 is
    // gone.
    EXPECT_EQ(screenDump(t.console), R"(

1.CONTINUE

  HP: 300               HP: 300
  ████████████          ████████████
  EP: 100               EP: 100
  ▒▒▒▒                  ▒▒▒▒
4.LOAD

5.SAVE

6.HELP

7.EXIT

    ☺                        ☺
  /-|-/                    \-|-\
    |                        |
   / \                      / \
)");
    // The figures are in 9 although the menu left the text colour at 1, so a resumed frame has to
    // set its own colours.
    EXPECT_EQ(colorDump(t.console), R"(
background 7

1111111111

..111.111...............111.111
..222222222222..........222222222222
..111.111...............111.111
..2222..................2222
111111

111111

111111

111111

....9........................9
..99999....................99999
....9........................9
...9.9......................9.9
)");
}

// Help's changes of mode blank page 1 as well: the frames that follow restore an empty page
// and show only the status block and the figures.
TEST(PauseMenu, HelpLeavesTheBoutWithABlankPageOne) {
    ScreenGame t;
    startPausableBout(t);
    t.platform.pressAtWait("p6x");
    EXPECT_THROW(startBout(t.game), ScriptEnded);
    EXPECT_EQ(screenDump(t.console), R"(



  HP: 300               HP: 300
  ████████████          ████████████
  EP: 100               EP: 100
  ▒▒▒▒                  ▒▒▒▒








    ☺                        ☺
  /-|-/                    \-|-\
    |                        |
   / \                      / \
)");
    EXPECT_EQ(screenDump(t.console, 1), "\n");
    EXPECT_EQ(t.console.background, 7);
}

}  // namespace
}  // namespace zk
