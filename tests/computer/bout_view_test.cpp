// What the computer player reads off a presented frame, drawn by the engine's own routines.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "computer/bout_view.h"
#include "console/text_screen.h"
#include "fight/bout_screen.h"
#include "fight/frame_loop.h"
#include "fight/moves.h"
#include "support/test_game.h"

namespace zk {
namespace {

DisplayImage imageOf(const Console& console) {
    return DisplayImage{console.mode,      console.width,      console.height,
                        &console.pages[0], console.background, std::nullopt};
}

struct Arena {
    explicit Arena(int16_t column1, int16_t column2) {
        setScreenMode(t.console, ScreenMode::GameMode);
        setColor(t.console, 1, 7);
        Match& match = t.game.match;
        match.speedFactor = 1.0f;
        for (Fighter& fighter : match.fighters) {
            fighter.name = "AB";
            fighter.hp = 300;
            fighter.ep = 100;
        }
        match.fighters[0].column = column1;
        match.fighters[1].column = column2;
        drawBoutScreen(t.game);
    }

    // One action frame of `player` in `action` at `frame`, the other standing, drawn in the
    // frame loop's order.
    BoutView frameOf(Player player, Action action, int frame) {
        drawStatusBlock(t.game);
        if (player == Player::One) {
            drawIdleFigure(t.game, Player::Two);
        } else {
            drawIdleFigure(t.game, Player::One);
            drawIdleFigure(t.game, Player::Two);
        }
        setColor(t.console, 9);
        const ActionMove& move = *actionMoveOf(player, action);
        if (move.whole != nullptr) {
            move.whole(t.game);
        } else {
            move.counted(t.game, static_cast<float>(frame));
        }
        return readBoutView(imageOf(t.console));
    }

    // One frame of both fighters, each in a move or standing (Action::None), drawn in the
    // frame loop's order over the bout's background: a standing figure first, then player
    // 1's move, then player 2's; player 2 moving alone is drawn over its own standing figure.
    BoutView bothOf(Action action1, int frame1, Action action2, int frame2) {
        copyPage(t.console, 1, 0);
        drawStatusBlock(t.game);
        if (action2 == Action::None || action1 == Action::None) {
            if (action1 == Action::None) {
                drawIdleFigure(t.game, Player::One);
            }
            drawIdleFigure(t.game, Player::Two);
        }
        setColor(t.console, 9);
        drawMove(Player::One, action1, frame1);
        drawMove(Player::Two, action2, frame2);
        return readBoutView(imageOf(t.console));
    }

    void drawMove(Player player, Action action, int frame) {
        if (action == Action::None) {
            return;
        }
        const ActionMove& move = *actionMoveOf(player, action);
        if (move.whole != nullptr) {
            move.whole(t.game);
        } else {
            move.counted(t.game, static_cast<float>(frame));
        }
    }

    TestGame t;
};

struct Drawn {
    Action action;
    int frame;
    Pose pose;
};

const std::vector<Drawn> everyDrawing{
    {Action::Quan, 1, Pose::QuanWindup}, {Action::Quan, 2, Pose::QuanHit},
    {Action::Quan, 3, Pose::QuanWindup}, {Action::Quan, 4, Pose::QuanHit},
    {Action::Jian, 1, Pose::Jian1},      {Action::Jian, 2, Pose::Jian2},
    {Action::Jian, 3, Pose::Jian3},      {Action::Jian, 4, Pose::Jian4},
    {Action::Dao, 1, Pose::Dao1},        {Action::Dao, 2, Pose::Dao2},
    {Action::Dao, 3, Pose::Dao3},        {Action::Dao, 4, Pose::Dao4},
    {Action::Jump, 1, Pose::Jump},       {Action::Jump, 2, Pose::Jump},
    {Action::Jump, 3, Pose::Jump},       {Action::DaJue, 0, Pose::DaJue},
};

// Every frame of every counted move, and standing.
const std::vector<Drawn> closeDrawings = [] {
    std::vector<Drawn> drawings{{Action::None, 0, Pose::Standing}};
    std::copy_if(everyDrawing.begin(), everyDrawing.end(), std::back_inserter(drawings),
                 [](const Drawn& d) { return d.action != Action::DaJue; });
    return drawings;
}();

// Every frame of every move, for both fighters, out of each other's reach: the mover's pose
// and column, and the other standing where it stands.
TEST(BoutView, ReadsEveryMoveOfBothFighters) {
    for (const Player player : {Player::One, Player::Two}) {
        for (const Drawn& d : everyDrawing) {
            SCOPED_TRACE(testing::Message()
                         << "player " << static_cast<int>(player) + 1 << " action "
                         << static_cast<int>(d.action) << " frame " << d.frame);
            Arena arena(12, 24);
            const BoutView view = arena.frameOf(player, d.action, d.frame);
            ASSERT_TRUE(view.bout);
            const auto mover = static_cast<std::size_t>(player);
            const FighterSight& moving = view.fighters[mover];
            const FighterSight& standing = view.fighters[1 - mover];
            EXPECT_TRUE(moving.seen);
            EXPECT_EQ(moving.pose, d.pose);
            EXPECT_EQ(moving.column, player == Player::One ? 12 : 24);
            // A beam runs over the other's head; nothing else hides it.
            if (d.action != Action::DaJue) {
                EXPECT_EQ(standing.pose, Pose::Standing);
                EXPECT_EQ(standing.column, player == Player::One ? 24 : 12);
            }
        }
    }
}

// At the closest distance player 2, drawn last, still reads in every move, and player 1's
// column is known from its head.
TEST(BoutView, ReadsPlayer2OverPlayer1AtTheClosestDistance) {
    for (const Drawn& d : everyDrawing) {
        SCOPED_TRACE(testing::Message()
                     << "action " << static_cast<int>(d.action) << " frame " << d.frame);
        Arena arena(20, 23);
        const BoutView view = arena.frameOf(Player::Two, d.action, d.frame);
        EXPECT_EQ(view.fighters[1].pose, d.pose);
        EXPECT_EQ(view.fighters[1].column, 23);
        if (view.fighters[0].seen) {
            EXPECT_EQ(view.fighters[0].column, 20);
        }
    }
}

// Both fighters at every close distance, every pair of counted frames and standing (a beam
// plays whole, over the other's frame): each fighter is read as the move it shows at its column, or
// not at all where the other's drawing covers it; never as another move or one column off.
TEST(BoutView, ReadsEveryCloseFrameOfBothFightersRightOrNotAtAll) {
    std::string misread;
    for (const int16_t distance : {3, 4, 5, 6, 7}) {
        for (const Drawn& d1 : closeDrawings) {
            for (const Drawn& d2 : closeDrawings) {
                Arena arena(15, static_cast<int16_t>(15 + distance));
                const BoutView view = arena.bothOf(d1.action, d1.frame, d2.action, d2.frame);
                const std::array<const Drawn*, 2> drawn{&d1, &d2};
                for (std::size_t p = 0; p < 2; ++p) {
                    const FighterSight& sight = view.fighters[p];
                    const int16_t column = p == 0 ? 15 : static_cast<int16_t>(15 + distance);
                    if (sight.seen && sight.pose != Pose::Unknown &&
                        (sight.pose != drawn[p]->pose || sight.column != column)) {
                        misread +=
                            testing::PrintToString(std::array<int, 8>{
                                distance, static_cast<int>(d1.action), d1.frame,
                                static_cast<int>(d2.action), d2.frame, static_cast<int>(p) + 1,
                                static_cast<int>(sight.pose), sight.column - column}) +
                            "\n";
                    }
                }
            }
        }
    }
    // distance, player 1's action and frame, player 2's, the fighter misread, its pose as
    // read and the column read off by.
    EXPECT_EQ(misread, "");
}

// Player 1's QUAN hit over player 2's QUAN wind-up at the closest distance: the fist covers
// the arm of the other, which once read as a beam one column off.
TEST(BoutView, ReadsAQuanHitOverTheOthersWindUpAsQuan) {
    Arena arena(15, 18);
    const BoutView view = arena.bothOf(Action::Quan, 2, Action::Quan, 1);
    EXPECT_EQ(view.fighters[0].pose, Pose::QuanHit);
    EXPECT_EQ(view.fighters[0].column, 15);
}

TEST(BoutView, ReadsTheNumbersAlsoWhenTheBlockIsShifted) {
    Arena arena(5, 30);
    Match& match = arena.t.game.match;
    match.fighters[0].hp = 287;
    match.fighters[1].hp = 9;
    match.fighters[0].ep = 0;
    match.fighters[1].ep = 1234;
    drawStatusBlock(arena.t.game);
    BoutView view = readBoutView(imageOf(arena.t.console));
    EXPECT_TRUE(view.bout);
    EXPECT_EQ(view.hp, (std::array<int16_t, 2>{287, 9}));
    EXPECT_EQ(view.ep, (std::array<int16_t, 2>{0, 1234}));

    // After a frame in which neither fighter was drawn, the block begins behind player 2's
    // EP bar and wraps onto the rows below.
    match.fighters[1].ep = 100;
    copyPage(arena.t.console, 1, 0);
    locate(arena.t.console, 7, 29);
    drawStatusBlock(arena.t.game);
    view = readBoutView(imageOf(arena.t.console));
    EXPECT_TRUE(view.bout);
    EXPECT_EQ(view.hp, (std::array<int16_t, 2>{287, 9}));
    EXPECT_EQ(view.ep, (std::array<int16_t, 2>{0, 100}));
}

// Screens around the bouts are no bout, whatever digits or words they show.
TEST(BoutView, TellsOtherScreensFromABout) {
    TestGame t;
    setScreenMode(t.console, ScreenMode::GameMode);
    printLines(t.console, {"", "1.CONTINUE", "", "2.NEW GAME", "   HP : 300", "   EP : 100"});
    EXPECT_FALSE(readBoutView(imageOf(t.console)).bout);
    setScreenMode(t.console, ScreenMode::HelpMode);
    printLines(t.console, {"  HP: 300", "", "  EP: 100"});
    EXPECT_FALSE(readBoutView(imageOf(t.console)).bout);
}

}  // namespace
}  // namespace zk
