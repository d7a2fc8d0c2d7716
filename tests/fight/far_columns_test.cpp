// Columns far off the screen, as a saved game made by hand can hold: the distance of the
// reach tests and the step rules is worked out in 16 bits, so it wraps around as the game's
// numbers do, and so does the column each piece of a figure is drawn at.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fight/bout_fixture.h"
#include "fight/hit_step.h"
#include "fight/key_commands.h"
#include "fight/moves.h"

namespace zk {
namespace {

constexpr int16_t lowest = INT16_MIN;
constexpr int16_t highest = INT16_MAX;

struct FarCase {
    int16_t column1, column2;
    bool quanHits;  // QUAN reaches 5 columns
    std::string_view step;
    int16_t wantColumn1, wantColumn2;  // after the step key
};

const FarCase farCases[] = {
    // 32767 - -32768 wraps to -1: in reach, and closer than any step may bring them.
    {lowest, highest, true, "d", lowest, highest},
    {lowest, highest, true, "4", lowest, highest},
    // -32763 - 32767 wraps to 6: out of reach, and far enough apart to step closer; player
    // 1's step right wraps its column to -32768.
    {highest, -32763, false, "d", lowest, -32763},
    {highest, -32763, false, "4", highest, -32764},
    // -32764 - 32767 wraps to 5: the last column in reach.
    {highest, -32764, true, "d", lowest, -32764},
    // Without a wrap: 5 and 4 columns apart at the far left.
    {lowest, -32763, true, "d", -32767, -32763},
    {lowest, -32764, true, "4", lowest, -32765},
    {-32767, -32764, true, "d", -32767, -32764},
    // 30 - -32768 wraps to -32738: in reach from across the whole range.
    {lowest, 30, true, "d", lowest, 30},
};

TEST(FarColumns, ReachAndStepsWrapIn16Bits) {
    for (const FarCase& c : farCases) {
        SCOPED_TRACE(testing::Message()
                     << c.column1 << ", " << c.column2 << " key " << std::string(c.step));
        BoutGame t;
        t.game.match.fighters[0] = Fighter{"AL", 300, 100, c.column1, Action::None, 0};
        t.game.match.fighters[1] = Fighter{"BO", 300, 100, c.column2, Action::None, 0};
        const HitRule quan{.reach = 5, .epCost = 0, .damageSpread = 7, .epSpread = 5};
        EXPECT_EQ(runHitStep(t.game, Player::One, quan), c.quanHits);
        EXPECT_EQ(t.game.match.fighters[1].hp < 300, c.quanHits);

        Match match;
        match.fighters[0] = Fighter{"AL", 300, 100, c.column1, Action::None, 0};
        match.fighters[1] = Fighter{"BO", 300, 100, c.column2, Action::None, 0};
        applyKeyCommand(match, c.step);
        EXPECT_EQ(match.fighters[0].column, c.wantColumn1);
        EXPECT_EQ(match.fighters[1].column, c.wantColumn2);
    }
}

// Player 1's DA JUE figure is laid out with tabs at c1 - 1, c1 - 3, c1 - 1 and c1 - 2: in 16
// bits -32768 - 1 is 32767, which a tab on a 40-column row takes to column 7.
TEST(FarColumns, DaJueFigureTabsToThe16BitColumn) {
    struct FigureCase {
        int16_t column1;
        int headColumn;
    };
    for (const FigureCase c : {FigureCase{lowest, 7}, FigureCase{-32767, 1}, FigureCase{10, 9}}) {
        SCOPED_TRACE(c.column1);
        BoutGame t;
        setUpBout(t, 10, 30);
        t.game.match.fighters[0].column = c.column1;
        t.game.match.fighters[0].ep = 100;
        player1DaJue(t.game);
        const Cell head = t.console.pages[0][static_cast<std::size_t>(15 * 40 + c.headColumn - 1)];
        EXPECT_EQ(head.ch, 1) << rowsDump(t.console, 16, 19);
    }
}

}  // namespace
}  // namespace zk
