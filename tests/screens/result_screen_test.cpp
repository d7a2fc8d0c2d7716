#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/text_screen.h"
#include "screens/result_screen.h"
#include "support/scratch_directory.h"
#include "support/screen_dump.h"
#include "support/screen_fixture.h"

namespace zk {
namespace {

using ScreenGame = GameOn<RecordingPlatform>;

// The match as a bout leaves it, the figures' colour still set.
void endBout(ScreenGame& t, int16_t hp1, int16_t hp2, const char* name1 = "ALICE") {
    Match& match = t.game.match;
    match.fighters[0] = Fighter{name1, hp1, 40, 5, Action::None, 0};
    match.fighters[1] = Fighter{"BOB", hp2, 120, 30, Action::None, 0};
    match.speedFactor = 1.0f;
    setColor(t.console, 9);
}

bool showsRow(const Console& console, const std::string& text) {
    const std::vector<std::string> rows = textRows(console);
    return std::find(rows.begin(), rows.end(), text) != rows.end();
}

constexpr const char* knockOutPicture = R"(







        |   /          -------
        |  /          |       |
        | /           |       |
        |/\           |       |
        |  \          |       |
        |   \         |       |
        |    \    *    -------
)";

TEST(ResultScreen, ShowsThePictureInTheFightersColourThenTheWinnerScrolledUpByOneRow) {
    ScreenGame t;
    endBout(t, -3, 57);
    EXPECT_THROW(runResultScreen(t.game, t.files), ScriptEnded);
    ASSERT_FALSE(t.platform.shown.empty());
    EXPECT_EQ(screenDump(t.platform.shown.front()), knockOutPicture);
    EXPECT_EQ(colorDump(t.platform.shown.front()), paint(knockOutPicture, '9'));
    EXPECT_EQ(screenDump(t.console), R"(
-------------ZARN KEVOT 2011------------

BOB  IS THE WINNER!

WINNER'S SCORE :

BOB

   HP : 57

   EP : 120

 YOU WON ! ! !


1.NEW GAME

2.AGAIN

3.LOAD GAME

4.EXIT
)");
    EXPECT_EQ(colorDump(t.console), paint(screenDump(t.console), '1'));
    EXPECT_EQ(t.console.row, 24);
}

// A name of 25 characters pushes "  IS THE WINNER!" to the next row: two rows scroll away.
TEST(ResultScreen, LongWinnerNameScrollsTheTextUpByTwoRows) {
    ScreenGame t;
    endBout(t, 1, -4, "ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_THROW(runResultScreen(t.game, t.files), ScriptEnded);
    EXPECT_EQ(screenDump(t.console), R"(

ABCDEFGHIJKLMNOPQRSTUVWXY
  IS THE WINNER!

WINNER'S SCORE :

ABCDEFGHIJKLMNOPQRSTUVWXY

   HP : 1

   EP : 40

 Congratulation !!!


1.NEW GAME

2.AGAIN

3.LOAD GAME

4.EXIT
)");
}

TEST(ResultScreen, DoubleKnockOutLeavesTheMenuUnscrolled) {
    ScreenGame t;
    endBout(t, -5, -3);
    EXPECT_THROW(runResultScreen(t.game, t.files), ScriptEnded);
    EXPECT_EQ(screenDump(t.console), R"(

-------------ZARN KEVOT 2011------------

 Both of you DIED!

 So BEI JU!


1.NEW GAME

2.AGAIN

3.LOAD GAME

4.EXIT
)");
    EXPECT_EQ(t.console.row, 17);
}

// The outcome is judged by the product of both HP in 16 bits: positive is a double K.O.,
// otherwise player 2 wins with HP above 0 and player 1 in every other case.
TEST(ResultScreen, JudgesTheOutcomeByTheSixteenBitProductOfBothHp) {
    struct Case {
        int16_t hp1;
        int16_t hp2;
        const char* headline;
        const char* hpLine;
        const char* closing;
    };
    const Case cases[] = {
        {-3, 57, "BOB  IS THE WINNER!", "   HP : 57", " YOU WON ! ! !"},
        {1, -4, "ALICE  IS THE WINNER!", "   HP : 1", " Congratulation !!!"},
        {-5, -3, " Both of you DIED!", "", " So BEI JU!"},
        {0, -2, "ALICE  IS THE WINNER!", "   HP : 0", " Congratulation !!!"},
        {300, -110, " Both of you DIED!", "", " So BEI JU!"},  // -33000 wraps to 32536
        {100, 100, " Both of you DIED!", "", " So BEI JU!"},
        {250, 250, "BOB  IS THE WINNER!", "   HP : 250", " YOU WON ! ! !"},  // wraps to -3036
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hp1) + " / " + std::to_string(c.hp2));
        ScreenGame t;
        endBout(t, c.hp1, c.hp2);
        EXPECT_THROW(runResultScreen(t.game, t.files), ScriptEnded);
        EXPECT_TRUE(showsRow(t.console, c.headline));
        if (*c.hpLine != '\0') {
            EXPECT_TRUE(showsRow(t.console, c.hpLine));
        }
        EXPECT_TRUE(showsRow(t.console, c.closing));
    }
}

TEST(ResultScreen, ChoicesLeadOnAndOtherKeysRedrawTheTextWithoutThePicture) {
    struct Case {
        const char* keys;
        Next expected;
    };
    for (const Case& c : {Case{"1", Next::PlayerEntry}, Case{"2", Next::Bout},
                          Case{"4", Next::ExitScreen}, Case{"x 2", Next::Bout}}) {
        SCOPED_TRACE(c.keys);
        ScreenGame t;
        endBout(t, -3, 57);
        t.platform.pressAtWait(c.keys);
        EXPECT_EQ(runResultScreen(t.game, t.files), c.expected);
        const auto pictures = std::count_if(
            t.platform.shown.begin(), t.platform.shown.end(),
            [](const PresentedImage& image) { return screenDump(image) == knockOutPicture; });
        EXPECT_EQ(pictures, 1);
    }
}

// Keys typed in the last frames and keys typed while the picture is shown are both dropped.
TEST(ResultScreen, KeysBeforeAndDuringThePictureAreThrownAway) {
    ScreenGame t;
    endBout(t, -3, 57);
    t.platform.press("1");           // typed during the bout's last frame: the first flush
    t.platform.pressAtPoll(3, "4");  // arrives during the pause: the second flush
    EXPECT_THROW(runResultScreen(t.game, t.files), ScriptEnded);
    EXPECT_TRUE(showsRow(t.console, "BOB  IS THE WINNER!"));
    EXPECT_TRUE(t.platform.keyQueue().empty());
    EXPECT_EQ(t.platform.polls(), 4u);  // each flush read one key, then found none
}

// After a load the text part judges the loaded HP: 250 * 250 wraps negative, so player 2 of
// the saved game wins.
TEST(ResultScreen, LoadedGameIsJudgedAgain) {
    CurrentScratchDirectory directory;
    writeSavedGame("WIN.ZKF", SavedValues{"CAROL", "DAVE", 250, 250, 10, 77, 5, 30});
    ScreenGame t;
    endBout(t, 1, -4);
    t.platform.pressAtWait("3win\r");
    EXPECT_THROW(runResultScreen(t.game, t.files), ScriptEnded);
    EXPECT_EQ(screenDump(t.console), R"(
-------------ZARN KEVOT 2011------------

DAVE  IS THE WINNER!

WINNER'S SCORE :

DAVE

   HP : 250

   EP : 77

 YOU WON ! ! !


1.NEW GAME

2.AGAIN

3.LOAD GAME

4.EXIT
)");
}

}  // namespace
}  // namespace zk
