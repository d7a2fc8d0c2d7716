#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bout_fixture.h"
#include "console/text_screen.h"
#include "fight/bout.h"
#include "fight/bout_screen.h"
#include "fight/frame_loop.h"
#include "fight/moves.h"
#include "support/screen_dump.h"

namespace zk {
namespace {

// The steps of a beam as the delays show them: 0.3 units per step, and 0.5 more each.
std::vector<float> beamDelays(int steps, bool extraWait) {
    std::vector<float> delays;
    for (int i = 0; i < steps; ++i) {
        delays.push_back(0.3f);
        if (extraWait) {
            delays.push_back(0.5f);
        }
    }
    return delays;
}

// Columns of row 17 that hold the beam's "#", as first and last (0, 0 when none).
std::pair<int, int> beamSpan(const Console& console) {
    const std::string row = textRows(console)[16];
    const auto first = row.find('#');
    if (first == std::string::npos) {
        return {0, 0};
    }
    return {static_cast<int>(first) + 1, static_cast<int>(row.rfind('#')) + 1};
}

struct DaJueCase {
    Player player;
    int16_t column1, column2;
    int steps;
    bool extraWait;
    std::pair<int, int> beam;
};

// Player 1's beam runs from c1 + 6 to column 35 and waits more when c2 >= 25; player 2's
// runs from c2 - 2 to column 1 and waits more when c1 <= 10. Both hit at any distance.
const DaJueCase daJueCases[] = {
    {Player::One, 5, 30, 25, true, {11, 35}},
    {Player::One, 5, 24, 25, false, {11, 35}},
    {Player::One, 5, 25, 25, true, {11, 35}},
    {Player::One, 4, 7, 26, false, {10, 35}},
    {Player::One, 29, 36, 1, true, {35, 35}},
    {Player::One, 30, 36, 0, true, {0, 0}},
    {Player::Two, 5, 30, 28, true, {1, 28}},
    {Player::Two, 11, 30, 28, false, {1, 28}},
    {Player::Two, 10, 36, 34, true, {1, 34}},
    {Player::Two, 20, 23, 21, false, {1, 21}},
    // A loaded column so far left that 30 - c1 wraps below 1 in 16 bits: no step at all.
    {Player::One, -32739, 30, 0, true, {0, 0}},
    {Player::One, -32738, 24, 0, false, {0, 0}},
    {Player::One, -32768, 30, 0, true, {0, 0}},
};

TEST(DaJue, BeamStepsWaitsAndTheAlwaysHittingSettlement) {
    for (const DaJueCase& c : daJueCases) {
        SCOPED_TRACE("player " + std::to_string(static_cast<int>(c.player) + 1) + " at " +
                     std::to_string(c.column1) + ", " + std::to_string(c.column2));
        BoutGame t;
        DelayLog log;
        t.game.delayObserver = &log;
        setUpBout(t, c.column1, c.column2);
        locate(t.console, 20, 1);
        t.console.randomState = 327680;  // next number about 0.7055: an EP gain of 8
        c.player == Player::One ? player1DaJue(t.game) : player2DaJue(t.game);
        EXPECT_EQ(log.delays, beamDelays(c.steps, c.extraWait));
        EXPECT_EQ(beamSpan(t.console), c.beam);
        const Fighter& self = fighterOf(t.game, c.player);
        const Fighter& other =
            fighterOf(t.game, c.player == Player::One ? Player::Two : Player::One);
        EXPECT_EQ(self.ep, 68);
        EXPECT_EQ(self.hp, 310);
        EXPECT_EQ(other.hp, 250);
        EXPECT_EQ(other.ep, 100);
    }
}

// One column short of the wrap, the loop runs and its first step falls off the screen.
TEST(DaJue, Player1BeamLeftOfTheScreenIsIllegal) {
    BoutGame t;
    setUpBout(t, -32737, 30);
    try {
        player1DaJue(t.game);
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.errorCode, 5);
    }
}

// Player 1's DA JUE from the bout start: banner on row 13 below player 2's standing figure,
// the figure a column left of its standing place, the beam over player 2's figure.
TEST(DaJue, Player1FromTheStartColumns) {
    BoutGame t;
    t.platform.pressAtWait("x");
    EXPECT_THROW(startBout(t.game), ScriptEnded);
    const PresentedImage& frame = t.platform.shown[t.platform.shown.size() - 2];
    EXPECT_EQ(screenDump(frame), R"(
              KILLS  1
----------------------------------------
         AL       VS      BO
  HP: 300               HP: 300
  ████████████          ████████████
  EP: 100               EP: 100
  ▒▒▒▒                  ▒▒▒▒


========================================
☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼

AL    USE DA JUE ZHAO!


   ☺   /  -------------------------
 /-|--|   #########################
   |   \  -------------------------
  / \                       / \
========================================

========================================
  Press 'P' to pause, and to see Menu.
)");
    // Drawn in the figures' colour.
    const std::vector<std::string> colors = colorRowsOf(frame);
    EXPECT_EQ(colors[12], "99....999.99.999.99999");
    EXPECT_EQ(colors[16], ".999999...9999999999999999999999999");
    // The next frame shows the settlement.
    EXPECT_EQ(rowsDump(t.console, 4, 7), R"(
04|  HP: 310               HP: 250
05|  ████████████          ██████████
06|  EP: 67                EP: 100
07|  ▒▒                    ▒▒▒▒
)");
}

// Player 2's DA JUE from the bout start: the beam runs to the left edge over player 1.
TEST(DaJue, Player2FromTheStartColumns) {
    BoutGame t;
    DelayLog log;
    t.game.delayObserver = &log;
    t.platform.pressAtWait("2");
    EXPECT_THROW(startBout(t.game), ScriptEnded);
    EXPECT_EQ(log.delays, beamDelays(28, true));
    const PresentedImage& frame = t.platform.shown[t.platform.shown.size() - 2];
    EXPECT_EQ(rowsDump(frame.cells, 40, 12, 19), R"(
12|
13|BO    USE DA JUE ZHAO!
14|
15|
16|----------------------------  ☺
17|############################--|--
18|----------------------------  |
19|   / \                      / \
)");
}

// When both fighters act, no standing figure puts the cursor back in column 1: the banner
// starts on row 13 behind player 2's EP bar and wraps by the item-fit rule.
TEST(DaJue, BannerStartsWhereTheStatusBlockLeftTheCursor) {
    BoutGame t;
    setUpBout(t, 5, 30);
    t.game.match.fighters[0].name = "ALEXANDRA";
    t.game.match.fighters[0].action = Action::DaJue;
    t.game.match.fighters[1].action = Action::Quan;
    drawStatusBlock(t.game);
    stepActions(t.game);
    EXPECT_EQ(rowsDump(t.console, 12, 19), R"(
12|
13|                            ALEXANDRA
14|    USE DA JUE ZHAO!
15|
16|   ☺   /  -------------------☺-----
17| /-|--|   ###################|-\###
18|   |   \  -------------------|\----
19|  / \                       / \
)");
}

}  // namespace
}  // namespace zk
