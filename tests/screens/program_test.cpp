#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "console/text_screen.h"
#include "screens/error_screen.h"
#include "screens/pause_menu.h"
#include "screens/screen_loop.h"
#include "support/scratch_directory.h"
#include "support/screen_dump.h"
#include "support/screen_fixture.h"

namespace zk {
namespace {

constexpr const char* errorScreenText = R"(








              S O R R Y
        THIS GAME IS ERROR NOW.
        IT SEEMS TO HAVE A BUG.
            ERROR CODE:  5
         IT WILL BE CLOSED.

              SORRY !!!
)";

TEST(ErrorScreen, ShowsTheCodeInRedAndWaitsForOneKey) {
    GameOn<ScriptedPlatform> t;
    printItem(t.console, "HALF A SCREEN", Separator::Newline);
    t.platform.press("xy");
    showErrorScreen(t.console, 5);
    EXPECT_EQ(screenDump(t.console), errorScreenText);
    EXPECT_EQ(colorDump(t.console), paint(errorScreenText, '4'));
    EXPECT_EQ(t.platform.keyQueue().pop()->code, 'y');  // one key only

    // From the help screen it comes back to GameMode first; a two-digit code sits in columns
    // 25 to 28 after the 24 characters of the label.
    t.platform.press("x");
    setScreenMode(t.console, ScreenMode::HelpMode);
    showErrorScreen(t.console, 64);
    EXPECT_EQ(t.console.mode, ScreenMode::GameMode);
    EXPECT_EQ(textRows(t.console)[11], "            ERROR CODE:  64");
}

// A whole run from the program entry on: title, menu, player entry, a bout, a load and what
// follows, with every key queued up front (queued keys do not cut the title's waits short).
struct ProgramRun {
    RecordingPlatform platform;
    ProgramEnd end{};

    void run(const std::string& keys) {
        platform.press(keys);
        end = runProgram(platform);
    }
};

// A loaded column puts player 2's figure off the screen: the next frame's locate fails and
// the error screen shows code 5; its key ends the program.
TEST(Program, FailureDuringABoutEndsOnTheErrorScreen) {
    CurrentScratchDirectory directory;
    writeSavedGame("OFF.ZKF", SavedValues{"CAROL", "DAVE", 300, 300, 100, 100, 5, 50});
    ProgramRun r;
    r.run("1ALICE\rBOB\r\rp4off\rx");
    EXPECT_EQ(r.end, ProgramEnd::Failed);
    ASSERT_TRUE(r.platform.lastPresented().has_value());
    EXPECT_EQ(screenDump(*r.platform.lastPresented()), errorScreenText);
    EXPECT_EQ(colorDump(*r.platform.lastPresented()), paint(errorScreenText, '4'));
    EXPECT_TRUE(r.platform.keyQueue().empty());
}

// The first setScreenMode already runs under the failure handler.
class RefusesGameModeOnce : public RecordingPlatform {
public:
    bool supportsMode(ScreenMode mode) override {
        if (mode == ScreenMode::GameMode && !refused_) {
            refused_ = true;
            return false;
        }
        return RecordingPlatform::supportsMode(mode);
    }

private:
    bool refused_ = false;
};

TEST(Program, FailingFirstScreenModeReachesTheErrorScreen) {
    RefusesGameModeOnce platform;
    platform.press("x");
    EXPECT_EQ(runProgram(platform), ProgramEnd::Failed);
    ASSERT_EQ(platform.shown.size(), 1u);  // nothing before it
    EXPECT_EQ(screenDump(platform.shown.front()), errorScreenText);
    EXPECT_TRUE(platform.keyQueue().empty());
}

TEST(Program, EndsEvenWhenTheErrorScreenFailsToo) {
    RecordingPlatform platform;
    platform.refuseMode(ScreenMode::GameMode);
    EXPECT_EQ(runProgram(platform), ProgramEnd::Failed);
    EXPECT_TRUE(platform.shown.empty());
}

TEST(Program, OtherEndsOfARun) {
    struct Case {
        std::vector<Key> keys;
        bool closeInput;
        ProgramEnd expected;
    };
    const Case cases[] = {
        {keysOf("4"), false, ProgramEnd::Finished},
        {{key::ch('1'), key::ch('A'), key::ctrlC}, false, ProgramEnd::Break},
        {keysOf("1A\r"), true, ProgramEnd::InputClosed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.expected));
        RecordingPlatform platform;
        platform.pressKeys(c.keys);
        if (c.closeInput) {
            platform.closeInputAtEnd();
        }
        EXPECT_EQ(runProgram(platform), c.expected);
    }
}

// How the frame loop ends decides the next screen: "p" then "7" leaves for the exit screen,
// "p" then "2" for player entry.
TEST(ScreenLoop, PauseMenuLeavesTheBoutForTheScreenItChose) {
    struct Case {
        const char* keys;
        const char* lastRowShown;
    };
    for (const Case& c :
         {Case{"p7", "              GAME  EXIT"}, Case{"p2", " ENTER PERSON 1 NAME:"}}) {
        SCOPED_TRACE(c.keys);
        GameOn<ScriptedPlatform> t;
        t.game.match.speedFactor = 1.0f;
        t.platform.pressAtWait(c.keys);
        try {
            runScreens(t.game, t.files, Next::Bout);
        } catch (const ScriptEnded&) {
        }
        const std::vector<std::string> rows = textRows(t.console);
        const auto last = std::find_if(rows.rbegin(), rows.rend(),
                                       [](const std::string& row) { return !row.empty(); });
        EXPECT_EQ(*last, c.lastRowShown);
    }
}

// Hundreds of "2.AGAIN" run in one loop: each bout is knocked out by loading a game with
// player 2 at HP 0, and every wait is made from the same few stack depths.
TEST(ScreenLoop, EndlessAgainDoesNotDeepenTheStack) {
    CurrentScratchDirectory directory;
    writeSavedGame("KO.ZKF", SavedValues{"ALICE", "BOB", 300, 0, 100, 100, 5, 30});
    GameOn<RecordingPlatform> t;
    t.game.match.speedFactor = 1.0f;
    constexpr int bouts = 300;
    for (int bout = 1; bout <= bouts; ++bout) {
        t.platform.pressAtWait("p4ko\r");
        // Held back past the load screen's one-second wait, so the result screen reads it.
        t.platform.scriptWait(WaitStep{100, keysOf(bout < bouts ? "2" : "4")});
    }
    runScreens(t.game, t.files, Next::Bout);
    EXPECT_EQ(t.game.match.kills, bouts);
    EXPECT_EQ(t.platform.stepsLeft(), 0u);
    const std::set<uintptr_t> depths(t.platform.waitFrames.begin(), t.platform.waitFrames.end());
    EXPECT_LE(depths.size(), 8u);
}

}  // namespace
}  // namespace zk
