// One whole game in a real pseudo-terminal: names, a bout, a save and a load, a K.O., another
// bout and the exit, each screen as a player sees it, and the terminal given back at the end.

#include <gtest/gtest.h>
#include <termios.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "e2e/pty_session.h"
#include "e2e/session_checks.h"
#include "support/saved_game_bytes.h"
#include "support/scratch_directory.h"

namespace zk::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int left = 20;  // the 40-column grid centred in 80 columns

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool headAt(const VirtualTerminal& vt, int column) {
    return vt.glyphAt(15, left + column - 1) == "☺";
}

// The bout screen of an idle frame at the start of a bout: both standing at 5 and 30.
std::string boutScreen(const std::string& name1, const std::string& name2, int kills) {
    return R"(
              KILLS  )" +
           std::to_string(kills) + R"(
----------------------------------------
         )" +
           name1 + "       VS      " + name2 + R"(
  HP: 300               HP: 300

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


)";
}

TEST(WholeGameE2e, FromTheTitleThroughSaveLoadAndKnockOutToTheExit) {
    const ScratchDirectory scratch("game");  // outlives the game that works in it
    const std::string dir = scratch.path().string();
    // Loaded in the middle of the first bout: player 2 has no HP left, so the next frame is
    // the K.O. and the loaded names and numbers decide the result screen.
    {
        std::ofstream out(dir + "/PREP.ZKF", std::ios::binary);
        out << savedGameBytes({"KARA", "LEVI", 120, -7, 33, 80, 12, 20});
    }
    PtySession game(ZK_GAME_PATH, {25, 80, {}, dir});
    const VirtualTerminal& vt = game.screen();
    ASSERT_TRUE(game.waitForText("Z A R N   K E V O T", 30s)) << game.screenText();
    ASSERT_TRUE(game.waitForText("GAME MENU", 30s)) << game.screenText();
    game.send("1");
    ASSERT_TRUE(game.waitForText("ENTER PERSON 1 NAME:", 30s)) << game.screenText();
    // Back two over the typed name: the edit mark shows the "C" under it by exclusive-or, in
    // the background colour on a cell of the text colour.
    game.send("ALICE" + std::string(keys::left) + std::string(keys::left));
    ASSERT_TRUE(game.waitFor(
        [](const VirtualTerminal& v) {
            return v.glyphAt(3, left + 27) == "E" && v.backgroundAt(3, left + 26) != 7;
        },
        30s))
        << game.screenText();
    EXPECT_EQ(vt.glyphAt(3, left + 26), "C");
    EXPECT_EQ(vt.foregroundAt(3, left + 26), 7);
    EXPECT_EQ(vt.backgroundAt(3, left + 26), vt.foregroundAt(3, left + 25));
    game.send("\r");
    ASSERT_TRUE(game.waitForText("ENTER PERSON 2 NAME:", 30s)) << game.screenText();
    game.send("BOB\r");
    ASSERT_TRUE(game.waitForText("(Y/N):", 30s)) << game.screenText();
    game.send("Y\r");
    ASSERT_TRUE(game.waitForText("Testing speed, please wait......", 30s)) << game.screenText();
    EXPECT_EQ(vt.textBlock(0, left, 10, 40), R"(

        ZARN KEVOT 2011 Competition

 ENTER PERSON 1 NAME:  ALICE

 ENTER PERSON 2 NAME:  BOB

 ARE YOU SURE START?(Y/N): Y

 Testing speed, please wait......
)");

    // The first bout, after the five seconds of the speed test: both standing, nothing moves.
    ASSERT_TRUE(game.waitForText("Press 'P'", 60s)) << game.screenText();
    game.pump(200ms);
    EXPECT_EQ(vt.textBlock(0, left, 25, 40), boutScreen("ALICE", "BOB", 1));
    EXPECT_EQ(vt.colorBlock(0, left, 25, 40), R"(
..............11111..1
1111111111111111111111111111111111111111
.........11111.......11......111
..111.111...............111.111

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
    EXPECT_FALSE(game.terminalModes().c_lflag & ECHO);
    EXPECT_TRUE(vt.altScreen());
    // Light grey under every cell but the HP bars, whose full blocks are cells of their colour.
    const std::string grey(40, '7');
    const std::string bars =
        "77" + std::string(12, '2') + std::string(10, '7') + std::string(12, '2') + "7777";
    std::string backgrounds = "\n";
    for (int row = 0; row < 25; ++row) {
        backgrounds += (row == 4 ? bars : grey) + "\n";
    }
    EXPECT_EQ(vt.backgroundBlock(0, left, 25, 40), backgrounds);

    // One step each towards the other, each shown by the next idle frame.
    game.send("d");
    ASSERT_TRUE(game.waitFor([](const VirtualTerminal& v) { return headAt(v, 6); }, 30s))
        << game.screenText();
    game.send(keys::keypadDigit(4));
    ASSERT_TRUE(game.waitFor([](const VirtualTerminal& v) { return headAt(v, 29); }, 30s))
        << game.screenText();

    // DA JUE from column 6: the banner, the figure a column to the left, the beam from column
    // 12 on; then 50 HP off player 2 and 10 HP onto player 1.
    game.send("x");
    ASSERT_TRUE(
        game.waitFor([](const VirtualTerminal& v) { return v.glyphAt(15, left + 18) == "-"; }, 30s))
        << game.screenText();
    EXPECT_EQ(vt.rowText(12), std::string(left, ' ') + "ALICE    USE DA JUE ZHAO!");
    EXPECT_EQ(vt.textBlock(15, left, 4, 19), R"(
    ☺   /  --------
  /-|--|   ########
    |   \  --------
   / \
)");
    ASSERT_TRUE(game.waitForText("HP: 250", 60s)) << game.screenText();
    game.pump(200ms);
    int ep1 = 0;
    ASSERT_EQ(std::sscanf(vt.rowText(5).c_str(), " EP: %d", &ep1), 1) << game.screenText();
    EXPECT_GE(ep1, 65);  // 100 - 40 + 5 to 9
    EXPECT_LE(ep1, 69);
    EXPECT_EQ(vt.textBlock(3, left, 4, 40), R"(
  HP: 310               HP: 250

  EP: )" + std::to_string(ep1) + R"(                EP: 100
  ▒▒                    ▒▒▒▒
)");
    EXPECT_EQ(vt.colorBlock(3, left, 4, 40), R"(
..111.111...............111.111

..111.11................111.111
..ee....................2222
)");
    EXPECT_EQ(
        vt.backgroundBlock(4, left, 1, 40),
        "\n77" + std::string(12, '2') + std::string(10, '7') + std::string(10, '2') + "777777\n");

    // Saved under a typed name in small letters, into a new file of nine records.
    game.send("p");
    ASSERT_TRUE(game.waitForText("7.EXIT", 30s)) << game.screenText();
    game.send("5");
    ASSERT_TRUE(game.waitForText("FILE NAME:", 30s)) << game.screenText();
    game.send("game1\r");
    ASSERT_TRUE(game.waitForText("Saving is ready!", 30s)) << game.screenText();
    EXPECT_EQ(vt.textBlock(0, left, 10, 40), R"(

-------------ZARN KEVOT 2009------------

 SAVE GAME.....

PREP.ZKF

FILE NAME:  game1

Saving is ready!
)");
    const std::string saved = readFile(dir + "/GAME1.ZKF");
    EXPECT_EQ(saved.size(), 1026u);
    EXPECT_EQ(saved,
              savedGameBytes({"ALICE", "BOB", 310, 250, static_cast<int16_t>(ep1), 100, 6, 29}));
    ASSERT_TRUE(game.waitForText("Press 'P'", 30s)) << game.screenText();

    // The prepared file replaces names, HP, EP and columns; player 2's HP of -7 ends the bout
    // at the top of the next frame, and the loaded numbers are the score.
    game.send("P");
    ASSERT_TRUE(game.waitForText("7.EXIT", 30s)) << game.screenText();
    game.send("4");
    ASSERT_TRUE(game.waitForText("FILE NAME:", 30s)) << game.screenText();
    game.send("prep\r");
    ASSERT_TRUE(game.waitForText("Loading is ready!", 30s)) << game.screenText();
    EXPECT_EQ(vt.textBlock(0, left, 12, 40), R"(

-------------ZARN KEVOT 2009------------

LOADING GAME.....

GAME1.ZKF
PREP.ZKF


FILE NAME:prep

 Loading is ready!
)");
    ASSERT_TRUE(game.waitForText("4.EXIT", 60s)) << game.screenText();
    game.pump(200ms);
    EXPECT_EQ(vt.textBlock(0, left, 25, 40), R"(
-------------ZARN KEVOT 2011------------

KARA  IS THE WINNER!

WINNER'S SCORE :

KARA

   HP : 120

   EP : 33

 Congratulation !!!


1.NEW GAME

2.AGAIN

3.LOAD GAME

4.EXIT



)");

    // "2.AGAIN": a new bout of the loaded names, counted, with HP, EP and columns reset.
    game.send("2");
    ASSERT_TRUE(game.waitForText("Press 'P'", 60s)) << game.screenText();
    game.pump(200ms);
    EXPECT_EQ(vt.textBlock(0, left, 25, 40), boutScreen("KARA", "LEVI", 2));

    game.send("p");
    ASSERT_TRUE(game.waitForText("7.EXIT", 30s)) << game.screenText();
    game.send("7");
    ASSERT_TRUE(game.waitForText("GAME  EXIT", 30s)) << game.screenText();
    EXPECT_EQ(vt.rowText(21), std::string(left, ' ') + "              GAME  EXIT");
    EXPECT_EQ(game.waitForExit(30s), 0);
    expectRestored(game);
}

}  // namespace
}  // namespace zk::e2e
