// The whole game in a real pseudo-terminal: what a player sees, and the terminal given back.

#include <gtest/gtest.h>
#include <termios.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

// Every mode the game switches on it switches off once, in the order switched on; nothing is
// ended that was not begun (a terminal like kitty warns of an end with no beginning).
void expectPaired(const std::string& output, std::string_view on, std::string_view off) {
    SCOPED_TRACE(std::string(on.substr(1)) + " / " + std::string(off.substr(1)));
    bool open = false;
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t nextOn = output.find(on, at);
        const std::size_t nextOff = output.find(off, at);
        if (nextOn == std::string::npos && nextOff == std::string::npos) {
            break;
        }
        const bool isOn = nextOn < nextOff;
        ASSERT_NE(isOn, open) << (isOn ? "begun twice" : "ended unbegun") << " at byte "
                              << std::min(nextOn, nextOff);
        open = isOn;
        at = std::min(nextOn, nextOff) + 1;
    }
    EXPECT_FALSE(open) << "left on";
}

// The exact bytes the game leaves with, however it leaves, and every mode in pairs.
TEST(GameE2e, ExitSequencesComeInPairs) {
    constexpr std::string_view giveBack = "\x1b[?1004l\x1b[0m\x1b[?25h\x1b[?1049l";
    struct Case {
        const char* name;
        bool kittyKeyboard;
        bool signal;  // SIGTERM at the menu, else "4" at the menu
        std::string exitBytes;
    };
    const std::vector<Case> cases{
        {"exit screen", false, false, std::string(giveBack)},
        {"exit screen, keyboard protocol", true, false, "\x1b[<1u" + std::string(giveBack)},
        {"SIGTERM", false, true, std::string(giveBack)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionOptions options{25, 80, {}, freshDirectory("pairs")};
        options.kittyKeyboard = c.kittyKeyboard;
        PtySession game(ZK_GAME_PATH, options);
        ASSERT_TRUE(game.waitForText("GAME MENU", 30s)) << game.screenText();
        if (c.signal) {
            game.sendSignal(SIGTERM);
            EXPECT_EQ(game.waitForExit(30s), -SIGTERM);
        } else {
            game.send(c.kittyKeyboard ? "\x1b[52u\x1b[52;1:3u" : "4");
            ASSERT_TRUE(game.waitForText("GAME  EXIT", 30s)) << game.screenText();
            EXPECT_EQ(game.waitForExit(30s), 0);
        }
        const std::string& out = game.output();
        // The last frame ends its update; what follows is the giving back alone.
        const std::size_t lastFrameEnd = out.rfind("\x1b[?2026l");
        ASSERT_NE(lastFrameEnd, std::string::npos);
        EXPECT_EQ(out.substr(lastFrameEnd + 8), c.exitBytes) << tail(game);
        expectPaired(out, "\x1b[?2026h", "\x1b[?2026l");
        expectPaired(out, "\x1b[?1004h", "\x1b[?1004l");
        expectPaired(out, "\x1b[?1049h", "\x1b[?1049l");
        expectPaired(out, "\x1b[>27u", "\x1b[<1u");
        expectRestored(game);
    }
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

// A terminal too small for a screen is asked at once for everything the screen can show, and
// the size asked for does not move as the screen fills: the title from its first line, the
// bout after a pause (whose frames draw over what the menu left) before any key.
TEST(GameE2e, ATooSmallTerminalIsAskedForTheScreensWholeSize) {
    PtySession game(ZK_GAME_PATH, {10, 30, {}, freshDirectory("reach")});
    // The notice's lines read as one sentence, however the terminal's width wrapped it.
    const auto asks = [](const std::string& size) {
        return [size](const VirtualTerminal& vt) {
            std::string sentence;
            for (int row = 0; row < vt.rows(); ++row) {
                const std::string line = vt.rowText(row);
                sentence += sentence.empty() || line.empty() ? line : " " + line;
            }
            return sentence == "Please make the terminal at least " + size;
        };
    };
    ASSERT_TRUE(game.waitForText("Please make", 20s)) << game.screenText();
    EXPECT_TRUE(asks("35 x 23")(game.screen())) << game.screenText();
    game.resize(25, 80);
    ASSERT_NO_FATAL_FAILURE(reachBout(game));
    game.send("p");
    ASSERT_TRUE(game.waitForText("7.EXIT", 30s)) << game.screenText();
    game.send("1");
    ASSERT_TRUE(game.waitForText("EP: 100", 30s)) << game.screenText();
    for (const auto& [rows, columns] : {std::pair{10, 30}, std::pair{19, 34}}) {
        game.resize(rows, columns);
        ASSERT_TRUE(game.waitFor(asks("40 x 23"), 10s)) << game.screenText();
    }
    game.send("d");  // lost: no key reaches the game while it cannot be seen
    game.pump(1s);
    EXPECT_TRUE(asks("40 x 23")(game.screen())) << game.screenText();
    game.resize(23, 40);
    ASSERT_TRUE(game.waitForText("EP: 100", 10s)) << game.screenText();
    EXPECT_EQ(game.screenText().find("Press 'P'"), std::string::npos) << game.screenText();
    game.send("d");  // a frame that puts the whole bout screen back
    ASSERT_TRUE(game.waitForText("Press 'P'", 10s)) << game.screenText();
    EXPECT_EQ(game.screen().rowText(22), "  Press 'P' to pause, and to see Menu.");
    game.send("p");
    ASSERT_TRUE(game.waitForText("7.EXIT", 30s)) << game.screenText();
    game.send("7");
    EXPECT_EQ(game.waitForExit(60s), 0);
}

// In 80 x 24 the help shows the rows that fit and a last row saying how to see the others:
// scrolled to its end, every row is read as an 80 x 30 terminal shows it at once; a key
// that does not scroll leaves the help as before.
TEST(GameE2e, HelpReadWholeIn80By24) {
    PtySession game(ZK_GAME_PATH, {24, 80, {}, freshDirectory("help")});
    ASSERT_TRUE(game.waitForText("3.HELP", 30s)) << game.screenText();
    game.send("3");
    ASSERT_TRUE(game.waitForText("Rows 1 to 23 of 28: Up, Down, PgUp, PgDn scroll", 10s))
        << game.screenText();
    std::vector<std::string> read;
    for (int row = 0; row < 23; ++row) {
        read.push_back(game.screen().rowText(row));
    }
    for (int first = 2; first <= 6; ++first) {
        game.send(keys::down);
        const std::string says = "Rows " + std::to_string(first) + " to ";
        ASSERT_TRUE(game.waitForText(says, 5s)) << game.screenText();
        read.push_back(game.screen().rowText(22));
    }
    game.send(keys::down);  // at the end already: the view stays
    game.pump(300ms);
    EXPECT_EQ(game.screen().rowText(23).find("Rows 6 to 28 of 28"), 0u) << game.screenText();
    game.send("\x1b[5~");  // PgUp
    ASSERT_TRUE(game.waitForText("Rows 1 to 23", 5s)) << game.screenText();

    game.resize(30, 80);
    ASSERT_TRUE(game.waitFor([](const VirtualTerminal& t) { return !t.rowText(27).empty(); }, 5s))
        << game.screenText();
    ASSERT_EQ(read.size(), 28u);
    for (int row = 0; row < 28; ++row) {
        EXPECT_EQ(read[static_cast<std::size_t>(row)], game.screen().rowText(row)) << row;
    }
    EXPECT_NE(read[27].find("PRESS ANY KEYS TO RETURN"), std::string::npos);
    game.resize(24, 80);
    game.send("x");
    ASSERT_TRUE(game.waitForText("3.HELP", 10s)) << game.screenText();
}

}  // namespace
}  // namespace zk::e2e
