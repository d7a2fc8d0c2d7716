#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "screens/player_entry.h"
#include "support/recording_platform.h"
#include "support/screen_dump.h"
#include "support/screen_fixture.h"

namespace zk {
namespace {

using ScreenGame = GameOn<ScriptedPlatform>;

TEST(PlayerEntry, AsksBothNamesConfirmsAndStoresTheMeasuredSpeed) {
    ScreenGame t;
    t.game.match.kills = 7;
    t.platform.setTimeOfDay(12, 0, 0, 0);
    t.platform.setClockStep(100);  // one second per clock read: five reads in the speed test
    t.platform.press("ALICE\rBOB\ry\r");
    EXPECT_EQ(runPlayerEntry(t.game), Next::Bout);
    EXPECT_EQ(screenDump(t.console), R"(

        ZARN KEVOT 2011 Competition

 ENTER PERSON 1 NAME:  ALICE

 ENTER PERSON 2 NAME:  BOB

 ARE YOU SURE START?(Y/N): y

 Testing speed, please wait......
)");
    EXPECT_EQ(colorDump(t.console), paint(screenDump(t.console), '1'));
    const Match& match = t.game.match;
    EXPECT_EQ(match.kills, 0);
    EXPECT_EQ(match.fighters[0].name, "ALICE");
    EXPECT_EQ(match.fighters[1].name, "BOB");
    EXPECT_EQ(match.speedFactor, 5.0f);
}

// Only exactly "N" or "n" asks again; the line editor has already trimmed the spaces.
TEST(PlayerEntry, OnlyASingleNAsksForTheNamesAgain) {
    struct Case {
        const char* answer;
        bool repeats;
    };
    for (const Case& c : {Case{"N", true}, Case{"n", true}, Case{"  n  ", true}, Case{"No", false},
                          Case{"", false}, Case{"Y", false}, Case{"nn", false}}) {
        SCOPED_TRACE(c.answer);
        ScreenGame t;
        t.platform.press(std::string("A\rB\r") + c.answer + "\r");
        if (c.repeats) {
            EXPECT_THROW(runPlayerEntry(t.game), ScriptEnded);  // waiting for a new name 1
            EXPECT_EQ(textRows(t.console)[3], " ENTER PERSON 1 NAME:");
            EXPECT_EQ(textRows(t.console)[5], "");  // the old second prompt is gone
        } else {
            EXPECT_EQ(runPlayerEntry(t.game), Next::Bout);
        }
    }
}

// The second pass starts afresh: KILLS back to 0, the screen cleared, new names; a name of
// spaces or nothing is kept as one space.
TEST(PlayerEntry, SecondPassAfterNReplacesEmptyNamesByASpace) {
    ScreenGame t;
    t.platform.press("ALICE\rBOB\rN\r");
    t.platform.pressAtWait("   \r\rok\r");
    t.game.match.kills = 3;
    EXPECT_EQ(runPlayerEntry(t.game), Next::Bout);
    EXPECT_EQ(screenDump(t.console), R"(

        ZARN KEVOT 2011 Competition

 ENTER PERSON 1 NAME:

 ENTER PERSON 2 NAME:

 ARE YOU SURE START?(Y/N): ok

 Testing speed, please wait......
)");
    EXPECT_EQ(t.game.match.kills, 0);
    EXPECT_EQ(t.game.match.fighters[0].name, " ");
    EXPECT_EQ(t.game.match.fighters[1].name, " ");
}

// The longest lines the editor takes wrap and scroll the entry across all 40 columns and down
// to row 24, which is what the screen asks a terminal for (and the platform checks every
// frame against it).
TEST(PlayerEntry, LongestNamesFillTheScreensReach) {
    GameOn<RecordingPlatform> t;
    const std::string longest(255, 'W');
    t.platform.press(longest + "\r" + longest + "\r" + longest + "\r");
    EXPECT_EQ(runPlayerEntry(t.game), Next::Bout);
    int lastRow = 0;
    int lastColumn = 0;
    for (const PresentedImage& image : t.platform.shown) {
        for (int i = 0; i < image.width * image.height; ++i) {
            const Cell& cell = image.cells[static_cast<std::size_t>(i)];
            if (!cell.blank && cell.ch != ' ') {
                lastRow = std::max(lastRow, i / image.width + 1);
                lastColumn = std::max(lastColumn, i % image.width + 1);
            }
        }
    }
    EXPECT_EQ(lastColumn, 40);
    EXPECT_EQ(lastRow, 24);
}

}  // namespace
}  // namespace zk
