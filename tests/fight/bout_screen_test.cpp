#include <gtest/gtest.h>

#include "bout_fixture.h"
#include "console/text_screen.h"
#include "fight/bout.h"
#include "fight/bout_screen.h"
#include "support/screen_dump.h"

namespace zk {
namespace {

TEST(BarCells, SixteenFrom400ElseAQuarterHundredRoundedDown) {
    const struct {
        int16_t value;
        float cells;
    } cases[] = {{0, 0.0f},   {24, 0.0f},   {25, 1.0f},   {74, 2.0f},   {75, 3.0f},
                 {100, 4.0f}, {300, 12.0f}, {399, 15.0f}, {400, 16.0f}, {32767, 16.0f},
                 {-1, -1.0f}, {-25, -1.0f}, {-26, -2.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(barCells(c.value), c.cells) << "value " << c.value;
    }
}

// The first frame of a bout: the static screen, full bars and both fighters standing, and
// nothing else until a key comes.
TEST(BoutScreen, FirstFrameShowsTheStaticScreenAndBothFightersStanding) {
    BoutGame t;
    t.game.match.kills = 11;
    EXPECT_THROW(startBout(t.game), ScriptEnded);
    EXPECT_EQ(t.game.match.kills, 12);
    EXPECT_EQ(screenDump(t.console), R"(
              KILLS  12
----------------------------------------
         AL       VS      BO
  HP: 300               HP: 300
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
..............11111..11
1111111111111111111111111111111111111111
.........11.......11......11
..111.111...............111.111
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
    // Page 1 keeps the static screen alone, for every frame to restore.
    EXPECT_EQ(screenDump(t.console, 1), R"(
              KILLS  12
----------------------------------------
         AL       VS      BO






========================================
☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼☼








========================================

========================================
  Press 'P' to pause, and to see Menu.
)");
}

// Names longer than 16 characters together no longer fit beside "VS": each item that does not
// fit on the rest of its row moves whole to the next one.
TEST(BoutScreen, LongNamesWrapByTheItemFitRule) {
    BoutGame t;
    t.game.match.fighters[0].name = "ABCDEFGHIJKL";
    t.game.match.fighters[1].name = "MNOPQRSTUVWXYZ";
    drawBoutScreen(t.game);
    EXPECT_EQ(rowsDump(t.console, 1, 5), R"(
01|              KILLS  0
02|----------------------------------------
03|         ABCDEFGHIJKL       VS
04|MNOPQRSTUVWXYZ
05|
)");
}

// Bars at their bounds: 16 cells end in column 40 and the newline after them moves on by one
// row only; 2 cells or fewer are drawn in the low colours.
TEST(StatusBlock, BarsAtTheirBoundsAndTheirColours) {
    BoutGame t;
    setUpBout(t, 5, 30);
    Match& match = t.game.match;
    match.fighters[0].hp = 74;
    match.fighters[1].hp = 400;
    match.fighters[0].ep = 0;
    match.fighters[1].ep = 75;
    locate(t.console, 20, 1);
    drawStatusBlock(t.game);
    EXPECT_EQ(rowsDump(t.console, 3, 8), R"(
03|         AL       VS      BO
04|  HP: 74                HP: 400
05|  ██                    ████████████████
06|  EP: 0                 EP: 75
07|                        ▒▒▒
08|
)");
    const std::vector<std::string> colors = colorRows(t.console);
    EXPECT_EQ(colors[4], "..44....................2222222222222222");
    EXPECT_EQ(colors[6], "........................222");
    EXPECT_EQ(t.console.row, 7);
    EXPECT_EQ(t.console.column, 28);
    EXPECT_EQ(t.console.textColor, 1);
}

}  // namespace
}  // namespace zk
