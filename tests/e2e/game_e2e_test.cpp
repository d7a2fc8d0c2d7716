// The whole game in a real pseudo-terminal: what a player sees, and the terminal given back.

#include <gtest/gtest.h>
#include <termios.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "e2e/pty_session.h"
#include "e2e/session_checks.h"

namespace zk::e2e {
namespace {

using namespace std::chrono_literals;

// 80 x 24 is enough: row 25 is blank, so the 40 x 25 grid starts at the top, centred across.
TEST(GameE2e, TitleScreenInBlueOnLightGrey) {
    PtySession game(ZK_GAME_PATH, {24, 80, {{"COLORTERM", "truecolor"}}, freshDirectory("title")});
    ASSERT_TRUE(game.waitForText("Loading...", 20s)) << game.screenText();
    const VirtualTerminal& vt = game.screen();
    EXPECT_EQ(vt.textBlock(0, 20, 5, 40), R"(


          Z A R N   K E V O T

             VER  2011(3.00)
)");
    EXPECT_EQ(vt.colorBlock(0, 20, 5, 40), R"(


..........1.1.1.1...1.1.1.1.1

.............111..1111111111
)");
    EXPECT_EQ(vt.rowText(17), std::string(20, ' ') + "               Loading...");
    for (int row = 0; row < 24; ++row) {
        for (const int column : {20, 39, 59}) {
            ASSERT_EQ(vt.backgroundAt(row, column), 7) << row << "," << column;
        }
    }
    EXPECT_EQ(vt.backgroundAt(0, 19), -1);
    EXPECT_EQ(vt.backgroundAt(0, 60), -1);
    ASSERT_TRUE(game.waitForText("GAME  START...", 20s)) << game.screenText();
    EXPECT_EQ(vt.rowText(22), std::string(20, ' ') + "             GAME  START...");
}

// "4" pressed during the title is the main menu's choice: the exit screen follows.
TEST(GameE2e, ExitFromTheMainMenuGivesTheTerminalBack) {
    PtySession game(ZK_GAME_PATH, {25, 80, {}, freshDirectory("exit")});
    ASSERT_TRUE(game.waitForText("Z A R N", 20s)) << game.screenText();
    game.send(keys::letter('4'));
    ASSERT_TRUE(game.waitForText("GAME  EXIT", 30s)) << game.screenText();
    EXPECT_EQ(game.screen().rowText(21), std::string(20, ' ') + "              GAME  EXIT");
    EXPECT_EQ(game.waitForExit(30s), 0);
    expectRestored(game);
}

TEST(GameE2e, SigtermGivesTheTerminalBack) {
    PtySession game(ZK_GAME_PATH, {25, 80, {}, freshDirectory("sigterm")});
    ASSERT_TRUE(game.waitForText("Z A R N", 20s)) << game.screenText();
    game.sendSignal(SIGTERM);
    EXPECT_EQ(game.waitForExit(30s), -SIGTERM);
    expectRestored(game);
}

// Where the terminal reports modifier keys, Shift alone ends the title's two-second wait and
// leaves nothing for the menu to read; the menu then takes "4" as the protocol sends it.
TEST(GameE2e, ShiftAloneEndsAWaitWithTheKeyboardProtocol) {
    SessionOptions options{25, 80, {}, freshDirectory("kitty")};
    options.kittyKeyboard = true;
    PtySession game(ZK_GAME_PATH, options);
    ASSERT_TRUE(game.waitForText("GAME  START...", 20s)) << game.screenText();
    game.send("\x1b[57441u\x1b[57441;2:3u");  // left Shift down and up
    // Well inside the 2 s the wait would last without it.
    EXPECT_TRUE(game.waitForText("GAME MENU", 1500ms)) << game.screenText();
    game.pump(300ms);
    EXPECT_NE(game.screenText().find("4.EXIT GAME"), std::string::npos) << game.screenText();
    game.send("\x1b[52u\x1b[52;1:3u");  // "4" down and up
    ASSERT_TRUE(game.waitForText("GAME  EXIT", 30s)) << game.screenText();
    EXPECT_EQ(game.waitForExit(30s), 0);
    EXPECT_NE(game.output().rfind("\x1b[<1u"), std::string::npos);
    expectRestored(game);
}

TEST(GameE2e, MainMenuAfterTheTitle) {
    PtySession game(ZK_GAME_PATH, {25, 80, {{"TERM", "xterm"}}, freshDirectory("menu")});
    ASSERT_TRUE(game.waitForText("GAME MENU", 30s)) << game.screenText();
    EXPECT_EQ(game.screen().textBlock(0, 20, 11, 40), R"(

           GAME MENU

1.NEW GAME

2.LOAD GAME

3.HELP

4.EXIT GAME

)");
    EXPECT_EQ(game.screen().backgroundAt(0, 20), 7);
    EXPECT_EQ(game.screen().foregroundAt(3, 20), 1);

    // Too small for the menu, then large again: the notice, then the whole menu centred.
    game.resize(8, 15);
    ASSERT_TRUE(game.waitFor(
        [](const VirtualTerminal& vt) {
            return vt.textBlock(0, 0, 4, 15) == "\nPlease make the\nterminal at\nleast 20 x 10\n\n";
        },
        10s))
        << game.screenText();
    game.resize(30, 100);
    ASSERT_TRUE(game.waitForText("4.EXIT GAME", 10s)) << game.screenText();
    EXPECT_EQ(game.screen().rowText(3 + 2), std::string(30, ' ') + "1.NEW GAME");
    EXPECT_EQ(game.screen().backgroundAt(27, 30), -1);  // below the grid
    EXPECT_EQ(game.screen().backgroundAt(26, 69), 7);
    game.send(keys::letter('4'));
    EXPECT_EQ(game.waitForExit(30s), 0);
    expectRestored(game);
}

}  // namespace
}  // namespace zk::e2e
