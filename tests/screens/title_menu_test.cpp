#include <gtest/gtest.h>

#include "screens/screen_loop.h"
#include "screens/title_menu.h"
#include "support/scratch_directory.h"
#include "support/screen_dump.h"
#include "support/screen_fixture.h"

namespace zk {
namespace {

using ScreenGame = GameOn<ScriptedPlatform>;

TEST(TitleScreen, ShowsItsTextsWaitsThreeSecondsAndHandsToTheMainMenu) {
    ScreenGame t;
    EXPECT_EQ(runTitleScreen(t.game), Next::MainMenu);
    EXPECT_EQ(screenDump(t.console), R"(


          Z A R N   K E V O T

             VER  2011(3.00)

      (C) 2011 ZARN KEVOT GAMES

    A FIGHT FOR TWO ON ONE KEYBOARD








               Loading...




             GAME  START...
)");
    EXPECT_EQ(colorDump(t.console), paint(screenDump(t.console), '1'));
    EXPECT_EQ(t.platform.ticks(), 18u + 36u);
}

// A key during the first wait ends it but stays queued: the second wait runs in full and the
// main menu takes the key as its choice, here straight to the exit screen.
TEST(TitleScreen, KeyDuringTheFirstWaitBecomesTheMainMenuChoice) {
    ScreenGame t;
    t.platform.pressAtWait("4");
    runGame(t.game, t.files);
    EXPECT_EQ(t.platform.ticks(), 36u + 36u + 36u);  // title's second wait, exit screen's two
    EXPECT_EQ(screenDump(t.console), R"(


          Z A R N   K E V O T

            VER  2011(3.00)

      (C) 2011 ZARN KEVOT GAMES

    A FIGHT FOR TWO ON ONE KEYBOARD












              GAME  EXIT
)");
    EXPECT_EQ(colorDump(t.console), paint(screenDump(t.console), '1'));
    EXPECT_EQ(t.platform.stepsLeft(), 0u);
    EXPECT_TRUE(t.platform.keyQueue().empty());
}

constexpr const char* mainMenuText = R"(

           GAME MENU

1.NEW GAME

2.LOAD GAME

3.HELP

4.EXIT GAME
)";

TEST(MainMenu, ChoicesLeadToPlayerEntryOrTheExitScreenOtherKeysRedraw) {
    struct Case {
        const char* keys;
        Next expected;
    };
    for (const Case& c : {Case{"1", Next::PlayerEntry}, Case{"4", Next::ExitScreen},
                          Case{"x51", Next::PlayerEntry}, Case{"0 4", Next::ExitScreen}}) {
        SCOPED_TRACE(c.keys);
        ScreenGame t;
        t.platform.press(c.keys);
        EXPECT_EQ(runMainMenu(t.game, t.files), c.expected);
        EXPECT_EQ(screenDump(t.console), mainMenuText);
    }
}

// The menu sets no colour: after help it is blue on grey again, after a file that failed its
// identification it stays red.
TEST(MainMenu, IsDrawnInTheColoursTheLastScreenLeft) {
    CurrentScratchDirectory directory;
    writeSavedGame("ALIEN.ZKF", SavedValues{"A", "B"}, "NOTAGAME");
    struct Case {
        const char* keys;
        char digit;
    };
    for (const Case& c : {Case{"3x", '1'}, Case{"2alien\r", '4'}}) {
        SCOPED_TRACE(c.keys);
        ScreenGame t;
        t.platform.press(c.keys);
        EXPECT_THROW(runMainMenu(t.game, t.files), ScriptEnded);
        EXPECT_EQ(screenDump(t.console), mainMenuText);
        EXPECT_EQ(colorDump(t.console), paint(mainMenuText, c.digit));
    }
}

}  // namespace
}  // namespace zk
