// The terminal platform in a real pseudo-terminal, through a small probe program.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/pty_session.h"
#include "e2e/session_checks.h"

namespace zk::e2e {
namespace {

using namespace std::chrono_literals;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct LookCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string text;
    std::string colors;
    int background;       // of the picture's cells
    int blockBackground;  // of the white full block cell and of the red edit mark's cell
    int markBackground;
};

TEST(TerminalE2e, PictureAtEveryColourDepthAndLocale) {
    // In colour the full block and the mark over a blank are cells of their colour.
    const std::string utf8Text = "\nPROBE READY\n\nkeys: 0\n\n☺☻☼▒\n\n";
    const std::string colors = "\neeeee.eeeee\n\nfffff.f\n\nffff\n\n";
    const std::vector<LookCase> cases = {
        {"truecolor", {{"COLORTERM", "truecolor"}}, utf8Text, colors, 1, 15, 4},
        {"256 colours", {{"TERM", "xterm-256color"}}, utf8Text, colors, 1, 15, 4},
        {"16 colours", {{"TERM", "xterm"}}, utf8Text, colors, 1, 15, 4},
        {"no colour",
         {{"NO_COLOR", "1"}, {"COLORTERM", "truecolor"}},
         "\nPROBE READY\n\nkeys: 0\n\n☺☻☼▒█\n █\n",
         "\n-----.-----\n\n-----.-\n\n-----\n.-\n",
         -1,
         -1,
         -1},
        {"ascii locale", {{"LANG", "C"}}, "\nPROBE READY\n\nkeys: 0\n\nO@*:\n\n", colors, 1, 15, 4},
    };
    for (const LookCase& c : cases) {
        SessionOptions options{25, 80, c.environment, freshDirectory("look")};
        PtySession probe(ZK_PROBE_PATH, options);
        ASSERT_TRUE(probe.waitForText("keys: 0", 10s)) << c.name << probe.screenText();
        probe.pump(100ms);
        EXPECT_TRUE(probe.screen().altScreen()) << c.name;
        EXPECT_FALSE(probe.screen().cursorVisible()) << c.name;
        // 40 columns centred in 80: columns 21 to 60.
        EXPECT_EQ(probe.screen().textBlock(0, 20, 6, 40), c.text) << c.name;
        EXPECT_EQ(probe.screen().colorBlock(0, 20, 6, 40), c.colors) << c.name;
        EXPECT_EQ(probe.screen().rowText(0).find("PROBE"), 20u) << c.name;
        for (const auto& [row, column] : {std::pair{0, 20}, {0, 25}, {24, 59}, {12, 40}}) {
            EXPECT_EQ(probe.screen().backgroundAt(row, column), c.background) << c.name;
        }
        EXPECT_EQ(probe.screen().backgroundAt(4, 24), c.blockBackground) << c.name;
        EXPECT_EQ(probe.screen().backgroundAt(5, 21), c.markBackground) << c.name;
        EXPECT_EQ(probe.screen().backgroundAt(0, 19), -1) << c.name;  // outside the grid
        probe.send("q");
        EXPECT_EQ(probe.waitForExit(20s), 0) << c.name;
    }
}

TEST(TerminalE2e, KeysInOrderAndTheTerminalGivenBackAtTheEnd) {
    const std::string dir = freshDirectory("keys");
    PtySession probe(ZK_PROBE_PATH, {25, 80, {}, dir});
    ASSERT_TRUE(probe.waitForText("keys: 0", 10s)) << probe.screenText();
    // A thousand keys in one write: letters, Ctrl+letters, cursor keys, Alt+letters, UTF-8.
    std::string burst;
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        switch (i % 5) {
            case 0: {
                // The letters the probe acts on go in as capitals.
                const char c = static_cast<char>('a' + i % 26);
                burst += std::string_view("bcqr").find(c) == std::string_view::npos ? c : c - 32;
                expected += std::to_string(burst.back()) + " 0\n";
            } break;
            case 1:
                burst += "\x1b[A";
                expected += "0 72\n";
                break;
            case 2:
                burst += "\x1bx";
                expected += "0 45\n";
                break;
            case 3:
                burst += "\xe2\x96\x88";
                expected += "219 0\n";
                break;
            default:
                burst += "\x05";
                expected += "5 0\n";
                break;
        }
    }
    probe.send(burst + "b");
    ASSERT_TRUE(probe.waitForText("keys: 1001", 30s)) << probe.screenText();
    EXPECT_EQ(probe.screen().bells(), 1);
    probe.send("q");
    EXPECT_EQ(probe.waitForExit(20s), 0);
    EXPECT_EQ(readFile(dir + "/keys.txt"), expected + "98 0\n113 0\n");
    expectRestored(probe);
    // No keyboard protocol asked for where the terminal did not answer: nothing to pop.
    EXPECT_EQ(probe.output().find("\x1b[>"), std::string::npos);
    EXPECT_EQ(probe.output().find("\x1b[<"), std::string::npos);
}

// Where the terminal answers the keyboard protocol query: modifier keys alone are key-downs,
// releases are not, keypad digits follow Num Lock, and the flags are popped before leaving.
// An answer that comes only after the program stopped waiting for it (a slow link, a loaded
// machine) switches the protocol on all the same; here it is sent once the probe shows its
// first screen, which it draws only after the wait.
TEST(TerminalE2e, KittyKeyboardProtocol) {
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "answered late" : "answered at once");
        const std::string dir = freshDirectory(late ? "kitty-late" : "kitty");
        SessionOptions options{25, 80, {}, dir};
        options.kittyKeyboard = !late;
        PtySession probe(ZK_PROBE_PATH, options);
        ASSERT_TRUE(probe.waitForText("keys: 0", 10s)) << probe.screenText();
        if (late) {
            probe.send("\x1b[?0u");
        }
        ASSERT_TRUE(probe.waitFor(
            [&](const VirtualTerminal&) {
                return probe.output().find("\x1b[>27u") != std::string::npos;
            },
            10s))
            << tail(probe);

        probe.send("\x1b[57441u");  // left Shift down
        ASSERT_TRUE(probe.waitForText("downs: 1", 10s)) << probe.screenText();
        probe.send("\x1b[57441;2:3u\x1b[97;1:1u\x1b[97;1:3u");  // Shift up, "a" down and up
        ASSERT_TRUE(probe.waitForText("keys: 1", 10s)) << probe.screenText();
        probe.send("\x1b[57399;129u\x1b[57399u");  // keypad 0 with Num Lock on, then off (Ins)
        ASSERT_TRUE(probe.waitForText("keys: 3", 10s)) << probe.screenText();
        EXPECT_NE(probe.screenText().find("downs: 4"), std::string::npos) << probe.screenText();
        probe.send("\x1b[113u");
        EXPECT_EQ(probe.waitForExit(20s), 0);
        EXPECT_EQ(readFile(dir + "/keys.txt"), "97 0\n48 0\n0 82\n113 0\n");
        const std::string& out = probe.output();
        EXPECT_EQ(out.find("\x1b[>27u"), out.rfind("\x1b[>27u")) << "pushed once";
        const auto pop = out.rfind("\x1b[<1u");
        ASSERT_NE(pop, std::string::npos) << tail(probe);
        EXPECT_LT(pop, out.rfind("\x1b[?1049l"));
        expectRestored(probe);
    }
}

TEST(TerminalE2e, GivenBackOnSigtermAndAfterSuspend) {
    PtySession probe(ZK_PROBE_PATH, {25, 80, {}, freshDirectory("signals")});
    ASSERT_TRUE(probe.waitForText("keys: 0", 10s)) << probe.screenText();

    probe.sendSignal(SIGTSTP);
    ASSERT_TRUE(probe.waitFor([&](const VirtualTerminal&) { return probe.stopped(); }, 10s));
    probe.pump(200ms);  // what it wrote before it stopped
    expectRestored(probe);
    probe.sendSignal(SIGCONT);
    ASSERT_TRUE(probe.waitForText("PROBE READY", 10s)) << probe.screenText();
    EXPECT_TRUE(probe.screen().altScreen());
    EXPECT_FALSE(probe.terminalModes().c_lflag & ECHO);
    probe.send("x");
    ASSERT_TRUE(probe.waitForText("keys: 1", 10s)) << probe.screenText();

    probe.sendSignal(SIGTERM);
    EXPECT_EQ(probe.waitForExit(20s), -SIGTERM);
    expectRestored(probe);
}

// Ending and crash signals: the terminal is given back, then the signal takes its course.
TEST(TerminalE2e, GivenBackOnEverySignalThatEndsTheProgram) {
    for (const int sig : {SIGINT, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        PtySession probe(ZK_PROBE_PATH, {25, 80, {}, freshDirectory("signal")});
        ASSERT_TRUE(probe.waitForText("keys: 0", 10s)) << sig << probe.screenText();
        probe.sendSignal(sig);
        EXPECT_EQ(probe.waitForExit(20s), -sig) << sig;
        SCOPED_TRACE(sig);
        expectRestored(probe);
    }
}

// With SIGHUP ignored, the end of input alone ends the wait for a key, and the program.
TEST(TerminalE2e, HangUpEndsTheProgram) {
    const std::string dir = freshDirectory("hangup");
    SessionOptions options{25, 80, {}, dir};
    options.ignoreHangup = true;
    PtySession probe(ZK_PROBE_PATH, options);
    ASSERT_TRUE(probe.waitForText("keys: 0", 10s)) << probe.screenText();
    probe.hangUp();
    EXPECT_EQ(probe.waitForExit(20s), 0);
    EXPECT_EQ(readFile(dir + "/keys.txt"), "closed\n");
}

TEST(TerminalE2e, TooSmallNoticeAndFullRepaint) {
    PtySession probe(ZK_PROBE_PATH, {24, 80, {}, freshDirectory("resize")});
    // Row 25 holds nothing visible, so 24 rows are enough; the grid starts at the top.
    ASSERT_TRUE(probe.waitForText("keys: 0", 10s)) << probe.screenText();
    EXPECT_EQ(probe.screen().rowText(0), std::string(20, ' ') + "PROBE READY");

    probe.send("r");  // something on row 25
    ASSERT_TRUE(probe.waitForText("Please make the terminal at least 11 x 25", 10s))
        << probe.screenText();
    probe.send("c");  // lost: no key reaches the program while its picture cannot be seen
    probe.pump(300ms);
    probe.resize(25, 80);
    ASSERT_TRUE(probe.waitForText("keys: 1", 10s)) << probe.screenText();
    EXPECT_EQ(probe.screen().rowText(24), std::string(20, ' ') + "R");
    probe.send("c");
    ASSERT_TRUE(probe.waitForText("keys: 2", 10s)) << probe.screenText();

    probe.resize(5, 10);  // the notice wrapped to fit
    ASSERT_TRUE(probe.waitFor(
        [](const VirtualTerminal& vt) {
            return vt.textBlock(0, 0, 5, 10) == "\nPlease\nmake the\nterminal\nat least\n11 x 10\n";
        },
        10s))
        << probe.screenText();
    probe.resize(25, 60);
    ASSERT_TRUE(probe.waitForText("keys: 2", 10s)) << probe.screenText();
    EXPECT_EQ(probe.screen().textBlock(0, 10, 6, 40), "\nPROBE READY\n\nkeys: 2\n\n☺☻☼▒\n\n");
    EXPECT_EQ(probe.screen().backgroundAt(4, 14), 15);
    EXPECT_EQ(probe.screen().backgroundAt(24, 49), 1);
    probe.send("q");
    EXPECT_EQ(probe.waitForExit(20s), 0);
}

TEST(TerminalE2e, NotATerminal) {
    const std::string command = std::string(ZK_PROBE_PATH) + " </dev/null 2>&1 | cat";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char line[256] = {};
    const bool got = fgets(line, sizeof line, out) != nullptr;
    EXPECT_EQ(pclose(out), 0);
    ASSERT_TRUE(got);
    EXPECT_STREQ(line, "zarnkevot: standard input and output must be a terminal\n");
}

}  // namespace
}  // namespace zk::e2e
