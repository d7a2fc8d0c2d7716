#include <gtest/gtest.h>

#include <array>
#include <string>

#include "bout_fixture.h"
#include "console/text_screen.h"
#include "fight/pieces.h"

namespace zk {
namespace {

constexpr auto nl = Separator::Newline;
constexpr auto semi = Separator::Semicolon;

// One piece of every placement; rows 13 to 15 start full of dots, so what a tab blanks and
// where a clipped piece leaves the cursor both show.
constexpr std::array figure{
    fromLeftEdge(13, -4, "<<<<", semi), then("[", nl),      at(14, 2, "at", semi), then("+", nl),
    tabFromColumnOne(15, 1, "t", semi), tab(15, 4, "u", nl)};

std::string drawnAt(BoutGame& t, int16_t column) {
    for (int16_t row = 13; row <= 15; ++row) {
        locate(t.console, row, 1);
        printItem(t.console, std::string(20, '.'), semi);
    }
    drawPieces(t.console, column, figure);
    return rowsDump(t.console, 13, 15);
}

TEST(Pieces, EveryPlacementFollowsTheFightersColumn) {
    struct Case {
        int16_t column;
        const char* rows;
    };
    const Case cases[] = {
        {10, R"(
13|.....<<<<[..........
14|...........at+......
15|          t  u......
)"},
        // Three of the four "<" lie left of the screen: the fourth is drawn in column 1 and
        // the "[" after it still lands in the fighter's column.
        {2, R"(
13|<[..................
14|...at+..............
15|  t  u..............
)"},
    };
    for (const Case& c : cases) {
        BoutGame t;
        EXPECT_EQ(drawnAt(t, c.column), c.rows) << "column " << c.column;
    }
}

// A clipped piece with nothing left on the screen is refused like any piece off the screen,
// before anything of the figure is drawn.
TEST(Pieces, APieceWhollyOffTheScreenIsRefused) {
    BoutGame t;
    try {
        drawnAt(t, 1);
        FAIL() << "no error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.errorCode, 5);
    }
    EXPECT_EQ(rowsDump(t.console, 13, 13), "\n13|....................\n");
}

}  // namespace
}  // namespace zk
