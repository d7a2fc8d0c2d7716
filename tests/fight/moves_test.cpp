#include <gtest/gtest.h>

#include <string>

#include "bout_fixture.h"
#include "console/text_screen.h"
#include "fight/bout_screen.h"
#include "fight/frame_loop.h"
#include "fight/moves.h"
#include "support/screen_dump.h"

namespace zk {
namespace {

using Routine = void (*)(Game&, float);

// Each frame of a move drawn alone on the bout screen, with the cursor where a standing
// figure leaves it; the dump holds the arena rows of every frame.
std::string drawnFrames(Routine routine, int frames, int16_t column1, int16_t column2) {
    std::string text;
    for (int frame = 1; frame <= frames; ++frame) {
        BoutGame t;
        setUpBout(t, column1, column2);
        locate(t.console, 20, 1);
        setColor(t.console, 9);
        routine(t.game, static_cast<float>(frame));
        text += "frame " + std::to_string(frame) + ":" + rowsDump(t.console, 12, 19);
    }
    return "\n" + text;
}

// Player 1 at 10 and player 2 at 16: JIAN reaches, QUAN and DAO miss, so player 2's head in
// the hit frames is the hit head only in JIAN's.
TEST(Player1Moves, FramesOfEveryMove) {
    EXPECT_EQ(drawnFrames(player1Quan, 4, 10, 16), R"(
frame 1:
12|
13|
14|
15|
16|         ☺
17|       /-|
18|        /|
19|        / \
frame 2:
12|
13|
14|
15|
16|         ☺     ☺
17|       /-|--*
18|         |
19|        / \
frame 3:
12|
13|
14|
15|
16|         ☺
17|       /-|
18|        /|
19|        / \
frame 4:
12|
13|
14|
15|
16|         ☺     ☺
17|       /-|--*
18|         |
19|        / \
)");
    EXPECT_EQ(drawnFrames(player1Jian, 4, 10, 16), R"(
frame 1:
12|
13|
14|
15|
16|      /\ ☺
17|      ||*|-/
18|      -- |
19|        / \
frame 2:
12|
13|
14|
15|
16|      __ ☺
17|      ||*|-/
18|      \/ |
19|        / \
frame 3:
12|
13|
14|
15|
16|         ☺
17|       /-|=>
18|         |
19|        / \
frame 4:
12|
13|
14|
15|
16|         ☺     ☻
17|       /-|*|=>
18|         |
19|        / \
)");
    EXPECT_EQ(drawnFrames(player1Dao, 4, 10, 16), R"(
frame 1:
12|
13|
14|
15|     __
16|    |__| ☺
17|      ||*|-/
18|      -- |
19|        / \
frame 2:
12|
13|
14|
15|
16|      __ ☺
17|      _||*|-/
18|    |__| |
19|        / \
frame 3:
12|
13|
14|
15|
16|         ☺ _
17|       /-||_|
18|         |
19|        / \
frame 4:
12|
13|
14|
15|
16|         ☺  __ ☺
17|       /-|*|__|
18|         |
19|        / \
)");
    EXPECT_EQ(drawnFrames(player1Jump, 3, 10, 16), R"(
frame 1:
12|
13|         ☺
14|       \-|-\
15|         |
16|        / /
17|
18|
19|
frame 2:
12|         ☺
13|       \-|-\
14|         |
15|        / \
16|
17|
18|
19|
frame 3:
12|
13|         ☺
14|       \-|-\
15|         |
16|        / /
17|
18|
19|
)");
}

// Player 1 at 10 and player 2 at 16: JIAN and DAO reach, QUAN misses.
TEST(Player2Moves, FramesOfEveryMove) {
    EXPECT_EQ(drawnFrames(player2Quan, 4, 10, 16), R"(
frame 1:
12|
13|
14|
15|
16|               ☺
17|               |-\
18|               |\
19|              / \
frame 2:
12|
13|
14|
15|
16|         ☺     ☺
17|            *--|-\
18|               |
19|              / \
frame 3:
12|
13|
14|
15|
16|               ☺
17|               |-\
18|               |\
19|              / \
frame 4:
12|
13|
14|
15|
16|         ☺     ☺
17|            *--|-\
18|               |
19|              / \
)");
    EXPECT_EQ(drawnFrames(player2Jian, 4, 10, 16), R"(
frame 1:
12|
13|
14|
15|
16|               ☺ /\
17|             \-|*||
18|               | --
19|              / \
frame 2:
12|
13|
14|
15|
16|               ☺ __
17|             \-|*||
18|               | \/
19|              / \
frame 3:
12|
13|
14|
15|
16|               ☺
17|             <=|-\
18|               |
19|              / \
frame 4:
12|
13|
14|
15|
16|         ☻     ☺
17|           <=|*|-\
18|               |
19|              / \
)");
    EXPECT_EQ(drawnFrames(player2Dao, 4, 10, 16), R"(
frame 1:
12|
13|
14|
15|                  __
16|               ☺ |__|
17|             \-|*||
18|               | --
19|              / \
frame 2:
12|
13|
14|
15|
16|               ☺ __
17|             \-|*||_
18|               | |__|
19|              / \
frame 3:
12|
13|
14|
15|
16|             _ ☺
17|              |_||-\
18|               |
19|              / \
frame 4:
12|
13|
14|
15|
16|         ☻ __  ☺
17|          |__|*|-\
18|               |
19|              / \
)");
    EXPECT_EQ(drawnFrames(player2Jump, 3, 10, 16), R"(
frame 1:
12|
13|               ☺
14|             \-|-\
15|               |
16|              / /
17|
18|
19|
frame 2:
12|               ☺
13|             \-|-\
14|               |
15|              / \
16|
17|
18|
19|
frame 3:
12|
13|               ☺
14|             \-|-\
15|               |
16|              / /
17|
18|
19|
)");
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// The generator state before each hit step below: its next two numbers are 11837123 / 2^24
// (about 0.7055) for the damage and 8949370 / 2^24 (about 0.5334) for the EP gain.
constexpr uint32_t seededState = 327680;
// Its next number is 2396745 / 2^24, so 7 r = 1 - 2^-24: in single precision 7 r + 9 would
// round up to 10.
constexpr uint32_t edgeState = 8618366;

struct HitCase {
    const char* what;
    Routine routine;
    float frame;
    Player attacker;
    int16_t column1, column2;
    int16_t attackerEp;  // before
    uint32_t state;
    bool hit;
    int16_t wantAttackerEp, wantDefenderHp, wantAttackerHp;
    int16_t defenderHp = 300;  // before
    int16_t attackerHp = 300;  // before
};

const HitCase hitCases[] = {
    // Reach is inclusive, per move and player; a miss costs the EP all the same.
    {"p1 quan 2 at 5", player1Quan, 2, Player::One, 10, 15, 100, seededState, true, 106, 287, 303},
    {"p1 quan 4 at 5", player1Quan, 4, Player::One, 10, 15, 100, seededState, true, 106, 287, 302},
    {"p1 quan 2 at 6", player1Quan, 2, Player::One, 10, 16, 100, seededState, false, 100, 300, 300},
    {"p1 jian at 6", player1Jian, 4, Player::One, 10, 16, 100, seededState, true, 97, 286, 305},
    {"p1 jian at 7", player1Jian, 4, Player::One, 10, 17, 100, seededState, false, 90, 300, 300},
    {"p1 dao at 5", player1Dao, 4, Player::One, 10, 15, 100, seededState, true, 97, 287, 305},
    {"p1 dao at 6", player1Dao, 4, Player::One, 10, 16, 100, seededState, false, 90, 300, 300},
    {"p2 quan 2 at 5", player2Quan, 2, Player::Two, 10, 15, 100, seededState, true, 106, 287, 305},
    {"p2 quan 4 at 5", player2Quan, 4, Player::Two, 10, 15, 100, seededState, true, 106, 287, 305},
    {"p2 quan 4 at 6", player2Quan, 4, Player::Two, 10, 16, 100, seededState, false, 100, 300, 300},
    {"p2 jian at 6", player2Jian, 4, Player::Two, 10, 16, 100, seededState, true, 97, 286, 305},
    {"p2 jian at 7", player2Jian, 4, Player::Two, 10, 17, 100, seededState, false, 90, 300, 300},
    {"p2 dao at 6", player2Dao, 4, Player::Two, 10, 16, 100, seededState, true, 97, 287, 305},
    {"p2 dao at 7", player2Dao, 4, Player::Two, 10, 17, 100, seededState, false, 90, 300, 300},
    {"start columns", player1Jian, 4, Player::One, 5, 30, 100, seededState, false, 90, 300, 300},
    // EP \ 20 truncates toward zero: -5 gives 0, -25 gives -1.
    {"p1 jian from ep 5", player1Jian, 4, Player::One, 10, 13, 5, seededState, true, 2, 290, 305},
    {"p1 jian from ep -15", player1Jian, 4, Player::One, 10, 13, -15, seededState, true, -18, 291,
     305},
    // The damage sum is floored in double precision, never rounded to single first.
    {"p2 dao at the edge", player2Dao, 4, Player::Two, 10, 14, 100, edgeState, true, 96, 291, 305},
    // 16-bit numbers wrap.
    {"p1 quan wraps", player1Quan, 2, Player::One, 10, 15, 100, seededState, true, 106, 32763,
     -32766, -32760, 32767},
};

TEST(HitStep, ReachCostDamageAndGains) {
    for (const HitCase& c : hitCases) {
        SCOPED_TRACE(c.what);
        BoutGame t;
        setUpBout(t, c.column1, c.column2);
        Fighter& attacker = fighterOf(t.game, c.attacker);
        Fighter& defender =
            fighterOf(t.game, c.attacker == Player::One ? Player::Two : Player::One);
        attacker.ep = c.attackerEp;
        attacker.hp = c.attackerHp;
        defender.hp = c.defenderHp;
        t.console.randomState = c.state;
        c.routine(t.game, c.frame);
        EXPECT_EQ(attacker.ep, c.wantAttackerEp);
        EXPECT_EQ(defender.hp, c.wantDefenderHp);
        EXPECT_EQ(attacker.hp, c.wantAttackerHp);
        EXPECT_EQ(defender.ep, 100);
        // A miss draws no random number.
        EXPECT_EQ(t.console.randomState != c.state, c.hit);
        // The defender's head shows the outcome, unless the move's own pieces cover it.
        const Cell head =
            t.console.pages[0][static_cast<std::size_t>(15 * 40 + defender.column - 1)];
        if (head.ch == 1 || head.ch == 2) {
            EXPECT_EQ(head.ch, c.hit ? 2 : 1);
        }
    }
}

// Frame numbers outside a move's frames draw nothing and change nothing.
TEST(Moves, OtherFrameNumbersDoNothing) {
    const Routine routines[] = {player1Quan, player1Jian, player1Dao, player1Jump,
                                player2Quan, player2Jian, player2Dao, player2Jump};
    for (const Routine routine : routines) {
        for (const float frame : {0.0f, 5.0f, 2.5f, -1.0f}) {
            BoutGame t;
            setUpBout(t, 10, 13);
            const ConsoleState before = stateOf(t.console);
            routine(t.game, frame);
            EXPECT_TRUE(stateOf(t.console) == before) << "frame " << frame;
            for (const Fighter& fighter : t.game.match.fighters) {
                EXPECT_EQ(fighter.hp, 300);
                EXPECT_EQ(fighter.ep, 100);
            }
        }
    }
    // The jump's frame 3 alone takes its HP, whichever frame it was entered at.
    BoutGame t;
    setUpBout(t, 10, 13);
    for (const float frame : {2.0f, 3.0f}) {
        player1Jump(t.game, frame);
        player2Jump(t.game, frame);
    }
    EXPECT_EQ(t.game.match.fighters[0].hp, 299);
    EXPECT_EQ(t.game.match.fighters[1].hp, 299);
    EXPECT_EQ(t.game.match.fighters[0].column, 10);
    EXPECT_EQ(t.game.match.fighters[1].column, 13);
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// Near the right edge player 2's DAO prints texts that do not fit on the rest of their row;
// each moves whole to column 1 of the next row. At 35 the texts of frames 1 and 2 still fit.
TEST(Player2Moves, DaoNearTheRightEdge) {
    EXPECT_EQ(drawnFrames(player2Dao, 3, 20, 36), R"(
frame 1:
12|
13|
14|
15|                                      __
16|                                   ☺
17| |__|                            \-|*||
18|                                   | --
19|                                  / \
frame 2:
12|
13|
14|
15|
16|                                   ☺ __
17|                                 \-|*||_
18|
19|| |__|                            / \
frame 3:
12|
13|
14|
15|
16|                                 _ ☺
17|
18||_||-\                             |
19|                                  / \
)");
    EXPECT_EQ(drawnFrames(player2Dao, 3, 20, 35), R"(
frame 1:
12|
13|
14|
15|                                     __
16|                                  ☺ |__|
17|                                \-|*||
18|                                  | --
19|                                 / \
frame 2:
12|
13|
14|
15|
16|                                  ☺ __
17|                                \-|*||_
18|                                  | |__|
19|                                 / \
frame 3:
12|
13|
14|
15|
16|                                _ ☺
17|
18||_||-\                            |
19|                                 / \
)");
}

// At columns 4 and 5 player 1's DAO starts pieces left of the screen: the part on the screen
// is drawn from column 1, and the head after it lands in its own column.
TEST(Player1Moves, DaoAtTheLeftEdge) {
    EXPECT_EQ(drawnFrames(player1Dao, 2, 5, 20), R"(
frame 1:
12|
13|
14|
15|__
16|__| ☺
17| ||*|-/
18| -- |
19|   / \
frame 2:
12|
13|
14|
15|
16| __ ☺
17| _||*|-/
18|__| |
19|   / \
)");
    EXPECT_EQ(drawnFrames(player1Dao, 2, 4, 20), R"(
frame 1:
12|
13|
14|
15|_
16|_| ☺
17|||*|-/
18|-- |
19|  / \
frame 2:
12|
13|
14|
15|
16|__ ☺
17|_||*|-/
18|_| |
19|  / \
)");
}

}  // namespace
}  // namespace zk
