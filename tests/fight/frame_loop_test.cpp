#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "bout_fixture.h"
#include "console/text_screen.h"
#include "fight/bout.h"
#include "fight/bout_screen.h"
#include "fight/frame_loop.h"
#include "support/screen_dump.h"

namespace zk {
namespace {

void pressAtWaits(ScriptedPlatform& platform, const std::string& keys) {
    for (const char key : keys) {
        platform.pressAtWait(std::string(1, key));
    }
}

// Player 1 walks up to 5 columns from player 2 and punches: the punch is drawn in the four
// frames after the key, hits in frames 2 and 4, ends undrawn in the fifth, and the frame
// after it waits again. Each hit shows in the next frame's status block.
TEST(FrameLoop, OnePunchFromKeyToIdleFrame) {
    BoutGame t;
    pressAtWaits(t.platform, std::string(20, 'd') + "s");
    EXPECT_THROW(startBout(t.game), ScriptEnded);
    ASSERT_EQ(t.platform.shown.size(), 27u);
    EXPECT_EQ(framesDump(t.platform, 20), R"(
frame 1:
04|  HP: 300               HP: 300
05|  ████████████          ████████████
06|  EP: 100               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|                        ☺    ☺
17|                      /-|-/\-|-\
18|                        |    |
19|                       / \  / \
frame 2:
04|  HP: 300               HP: 300
05|  ████████████          ████████████
06|  EP: 100               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|                        ☺    ☺
17|                      /-|  \-|-\
18|                       /|    |
19|                       / \  / \
frame 3:
04|  HP: 300               HP: 300
05|  ████████████          ████████████
06|  EP: 100               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|                        ☺    ☻
17|                      /-|--*-|-\
18|                        |    |
19|                       / \  / \
frame 4:
04|  HP: 303               HP: 288
05|  ████████████          ███████████
06|  EP: 106               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|                        ☺    ☺
17|                      /-|  \-|-\
18|                       /|    |
19|                       / \  / \
frame 5:
04|  HP: 303               HP: 288
05|  ████████████          ███████████
06|  EP: 106               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|                        ☺    ☻
17|                      /-|--*-|-\
18|                        |    |
19|                       / \  / \
frame 6:
04|  HP: 305               HP: 278
05|  ████████████          ███████████
06|  EP: 112               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|                             ☺
17|                           \-|-\
18|                             |
19|                            / \
frame 7:
04|  HP: 305               HP: 278
05|  ████████████          ███████████
06|  EP: 112               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|                        ☺    ☺
17|                      /-|-/\-|-\
18|                        |    |
19|                       / \  / \
)");
    EXPECT_EQ(t.game.match.fighters[0].frameCounter, 0);
    EXPECT_EQ(t.game.match.fighters[1].frameCounter, 5);
}

// Player 2 joins during the polls of player 1's first punch frame: player 2's punch starts
// at frame number 2, is drawn over player 1's, and both end in the same frame, in which no
// figure is drawn. The idle frame after it draws its status block from where that frame left
// the cursor: behind player 2's EP bar on row 7.
TEST(FrameLoop, BothPunchesInOneFrameEndTogether) {
    BoutGame t;
    t.platform.pressAtWait("s");
    t.platform.pressAtPoll(1, "5");
    EXPECT_THROW(startBout(t.game), ScriptEnded);
    ASSERT_EQ(t.platform.shown.size(), 7u);
    EXPECT_EQ(framesDump(t.platform, 1), R"(
frame 1:
04|  HP: 300               HP: 300
05|  ████████████          ████████████
06|  EP: 100               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|    ☺                        ☺
17|  /-|                      \-|-\
18|   /|                        |
19|   / \                      / \
frame 2:
04|  HP: 300               HP: 300
05|  ████████████          ████████████
06|  EP: 100               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|    ☺                        ☺
17|  /-|--*                  *--|-\
18|    |                        |
19|   / \                      / \
frame 3:
04|  HP: 300               HP: 300
05|  ████████████          ████████████
06|  EP: 100               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|    ☺                        ☺
17|  /-|                        |-\
18|   /|                        |\
19|   / \                      / \
frame 4:
04|  HP: 300               HP: 300
05|  ████████████          ████████████
06|  EP: 100               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|    ☺                        ☺
17|  /-|--*                  *--|-\
18|    |                        |
19|   / \                      / \
frame 5:
04|  HP: 300               HP: 300
05|  ████████████          ████████████
06|  EP: 100               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|
17|
18|
19|
frame 6:
04|                              HP: 300
05|          HP: 300
06|  ████████████          ████████████
07|  EP: 100               EP: 100
12|
13|
14|
15|
16|    ☺                        ☺
17|  /-|-/                    \-|-\
18|    |                        |
19|   / \                      / \
)");
    EXPECT_EQ(screenDump(t.console), R"(
              KILLS  1
----------------------------------------
         AL       VS      BO
                              HP: 300
          HP: 300
  ████████████          ████████████
  EP: 100               EP: 100
  ▒▒▒▒                  ▒▒▒▒

========================================
☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼




    ☺                        ☺
  /-|-/                    \-|-\
    |                        |
   / \                      / \
========================================

========================================
  Press 'P' to pause, and to see Menu.
)");
    EXPECT_EQ(colorDump(t.console), R"(
background 7
..............11111..1
1111111111111111111111111111111111111111
.........11.......11......11
..............................111.111
..........111.111
..222222222222..........222222222222
..111.111...............111.111
..2222..................2222

1111111111111111111111111111111111111111
1111111111111111111111111111111111111111




....9........................9
..99999....................99999
....9........................9
...9.9......................9.9
1111111111111111111111111111111111111111

1111111111111111111111111111111111111111
..44444.444.44.444444.444.44.444.44444
)");
}

// After player 1's punch player 2's counter stands at 5: player 2's punch then ends in the
// next action frame without being drawn (the standing figures are), and the next punch plays
// frames 1 to 4 over player 2's standing figure while player 1's counter climbs.
TEST(FrameLoop, AMoveCommandedPastItsLastFrameEndsUndrawn) {
    BoutGame t;
    pressAtWaits(t.platform, "s55");
    EXPECT_THROW(startBout(t.game), ScriptEnded);
    ASSERT_EQ(t.platform.shown.size(), 15u);
    EXPECT_EQ(framesDump(t.platform, 7), R"(
frame 1:
04|  HP: 300               HP: 300
05|  ████████████          ████████████
06|  EP: 100               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|    ☺                        ☺
17|  /-|-/                    \-|-\
18|    |                        |
19|   / \                      / \
frame 2:
04|  HP: 300               HP: 300
05|  ████████████          ████████████
06|  EP: 100               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|    ☺                        ☺
17|  /-|-/                    \-|-\
18|    |                        |
19|   / \                      / \
frame 3:
04|  HP: 300               HP: 300
05|  ████████████          ████████████
06|  EP: 100               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|    ☺                        ☺
17|  /-|-/                    \-|-\
18|    |                        |\
19|   / \                      / \
frame 4:
04|  HP: 300               HP: 300
05|  ████████████          ████████████
06|  EP: 100               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|    ☺                        ☺
17|  /-|-/                   *--|-\
18|    |                        |
19|   / \                      / \
frame 5:
04|  HP: 300               HP: 300
05|  ████████████          ████████████
06|  EP: 100               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|    ☺                        ☺
17|  /-|-/                    \-|-\
18|    |                        |\
19|   / \                      / \
frame 6:
04|  HP: 300               HP: 300
05|  ████████████          ████████████
06|  EP: 100               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|    ☺                        ☺
17|  /-|-/                   *--|-\
18|    |                        |
19|   / \                      / \
frame 7:
04|  HP: 300               HP: 300
05|  ████████████          ████████████
06|  EP: 100               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|    ☺                        ☺
17|  /-|-/                    \-|-\
18|    |                        |
19|   / \                      / \
frame 8:
04|  HP: 300               HP: 300
05|  ████████████          ████████████
06|  EP: 100               EP: 100
07|  ▒▒▒▒                  ▒▒▒▒
12|
13|
14|
15|
16|    ☺                        ☺
17|  /-|-/                    \-|-\
18|    |                        |
19|   / \                      / \
)");
    EXPECT_EQ(t.game.match.fighters[0].frameCounter, 6);
}

// Stand-ins for the pause menu: they leave a mark on page 0 and answer with one outcome.
template <PauseOutcome outcome>
PauseOutcome pauseStandIn(Game& game) {
    locate(game.console, 1, 1);
    printItem(game.console, "PAUSED", Separator::Newline);
    return outcome;
}

// "p" read at the first of three polls of player 1's first punch frame.
TEST(FrameLoop, PauseInAnActionFrame) {
    struct Case {
        const char* what;
        PauseMenuRoutine* pause;
        std::optional<BoutEnd> end;  // none: the bout goes on to its next idle frame
        uint64_t polls;
        bool nextFrameOverMenu;  // the next frame is drawn over the menu's mark
    };
    const Case cases[] = {
        // The rest of the frame is dropped: its polls and its restore of page 0.
        {"continue", pauseStandIn<PauseOutcome::Continue>, std::nullopt, 1 + 3 * 4, true},
        {"stay", pauseStandIn<PauseOutcome::Stay>, std::nullopt, 3 * 5, false},
        {"new game", pauseStandIn<PauseOutcome::NewGame>, BoutEnd::NewGame, 1, false},
        {"exit", pauseStandIn<PauseOutcome::Exit>, BoutEnd::Exit, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoutGame t(*c.pause);
        t.game.match.speedFactor = 3.0f;
        t.platform.pressAtWait("s");
        t.platform.pressAtPoll(1, "P");
        std::optional<BoutEnd> end;
        try {
            end = startBout(t.game);
        } catch (const ScriptEnded&) {
        }
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(t.platform.polls(), c.polls);
        if (!c.end) {
            // The first image of the punch's frame 2.
            const auto frame2 = std::find_if(
                t.platform.shown.begin(), t.platform.shown.end(), [](const PresentedImage& image) {
                    return rowsDump(image.cells, 40, 17, 17).find("--*") != std::string::npos;
                });
            ASSERT_NE(frame2, t.platform.shown.end());
            const std::string row1 = rowsDump(frame2->cells, 40, 1, 1);
            EXPECT_EQ(row1, c.nextFrameOverMenu ? "\n01|PAUSED        KILLS  1\n"
                                                : "\n01|              KILLS  1\n");
            EXPECT_EQ(t.game.match.fighters[0].action, Action::None);
        }
    }
}

// All keys of one frame are handled in the order typed; for each fighter the last command
// counts, and the punch goes on at its next frame number in the new column.
TEST(FrameLoop, SeveralKeysInOneFrame) {
    BoutGame t;
    t.game.match.speedFactor = 4.0f;
    t.platform.pressAtWait("s");
    t.platform.pressAtPoll(1, "D4es");
    EXPECT_THROW(startBout(t.game), ScriptEnded);
    EXPECT_EQ(t.game.match.fighters[0].column, 6);
    EXPECT_EQ(t.game.match.fighters[1].column, 29);
    EXPECT_EQ(rowsDump(t.platform.shown[2].cells, 40, 16, 19), R"(
16|     ☺                      ☺
17|   /-|--*                 \-|-\
18|     |                      |
19|    / \                    / \
)");
}

// A hit that takes the last HP is answered only at the top of the next frame: the polls of
// the hitting frame still run and still handle keys, "p" included.
TEST(FrameLoop, KnockOutIsAnsweredAtTheNextFrameTop) {
    BoutGame t(pauseStandIn<PauseOutcome::Stay>);
    setUpBout(t, 10, 15);
    t.game.match.speedFactor = 2.0f;
    t.game.match.fighters[1].hp = 5;
    t.game.match.fighters[0].action = Action::Quan;
    t.game.match.fighters[0].frameCounter = 1;
    t.platform.pressAtPoll(1, "p4");
    EXPECT_EQ(runFrameLoop(t.game), BoutEnd::KnockOut);
    EXPECT_LE(t.game.match.fighters[1].hp, 0);
    EXPECT_EQ(t.game.match.fighters[1].column, 14);
    EXPECT_EQ(t.platform.polls(), 2u);
    // The last image shown: the hit frame with the pause mark; nothing is drawn after it.
    ASSERT_EQ(t.platform.shown.size(), 2u);
    EXPECT_EQ(rowsDump(t.platform.shown[1].cells, 40, 1, 1), "\n01|PAUSED        KILLS  1\n");
    EXPECT_EQ(rowsDump(t.platform.shown[1].cells, 40, 16, 19), R"(
16|         ☺    ☻
17|       /-|--*-|-\
18|         |    |
19|        / \  / \
)");
    EXPECT_EQ(screenDump(t.console, 0), screenDump(t.console, 1));
}

// A move's cost may leave EP below 0 for the rest of its frame; the next frame's top sets it
// to 0 before the status block shows it.
TEST(FrameLoop, NegativeEpIsSetToZeroAtTheNextFrameTop) {
    BoutGame t;
    setUpBout(t, 5, 30);
    Fighter& p1 = t.game.match.fighters[0];
    p1.ep = 5;
    p1.action = Action::Jian;
    p1.frameCounter = 3;
    EXPECT_THROW(runFrameLoop(t.game), ScriptEnded);
    EXPECT_EQ(p1.ep, 0);
    ASSERT_EQ(t.platform.shown.size(), 3u);
    EXPECT_EQ(rowsDump(t.platform.shown[1].cells, 40, 6, 6),
              "\n06|  EP: 0                 EP: 100\n");
}

// A standing fighter's counter climbs through the other's action frames and is held at the
// top of the 16-bit range.
TEST(Scheduler, CountersAdvanceInEveryActionFrameAndHoldAtTheTop) {
    BoutGame t;
    setUpBout(t, 5, 30);
    Match& match = t.game.match;
    match.fighters[0].frameCounter = 32766;
    match.fighters[1].action = Action::Jump;
    stepActions(t.game);
    EXPECT_EQ(match.fighters[0].frameCounter, 32767);
    stepActions(t.game);
    EXPECT_EQ(match.fighters[0].frameCounter, 32767);
    EXPECT_EQ(match.fighters[1].frameCounter, 2);
    EXPECT_EQ(match.fighters[0].action, Action::None);
}

}  // namespace
}  // namespace zk
