// Play over a network as the README tells it: one game in a tmux session, two tmux clients
// attached to it (as two players over ssh would be), keys from both, one screen for both.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "e2e/pty_session.h"
#include "support/scratch_directory.h"

namespace zk::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int left = 20;  // the 40-column grid centred in the 80-column window

std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (const char c : s) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// A tmux server of the test's own (its own socket), running the game in session "zk";
// killed with everything in it when the test ends.
class TmuxGame {
public:
    // The game with its arguments, each quoted for tmux's shell.
    explicit TmuxGame(const std::vector<std::string>& arguments = {}) {
        std::random_device random;
        socket_ = "zk-e2e-" + std::to_string(getpid()) + "-" + std::to_string(random());
        // The settings the README gives: a short escape-time, a window as small as the
        // smallest client so that both players see all of it, and focus events passed on so
        // that the game repaints for a client that attaches.
        std::ofstream(dir_ / "tmux.conf") << "set -g escape-time 10\nset -g status off\n"
                                             "set -g window-size smallest\n"
                                             "set -g focus-events on\n"
                                             "set -g default-terminal tmux-256color\n";
        std::string command = shellQuoted(ZK_GAME_PATH);
        for (const std::string& argument : arguments) {
            command += " " + shellQuoted(argument);
        }
        started_ = run("new-session -d -s zk -x 80 -y 25 -c " + shellQuoted(dir_.string()) + " " +
                       shellQuoted(command)) == 0;
    }
    ~TmuxGame() { run("kill-server"); }
    TmuxGame(const TmuxGame&) = delete;
    TmuxGame& operator=(const TmuxGame&) = delete;

    bool started() const { return started_; }
    const std::filesystem::path& directory() const { return dir_; }
    // A player's terminal attached to the game.
    SessionOptions client(const std::string& term = "xterm-256color", int rows = 25,
                          int columns = 80, const std::string& version = "") const {
        return {.rows = rows,
                .columns = columns,
                .environment = {{"TERM", term}},
                .workingDirectory = dir_.string(),
                .arguments = {"-L", socket_, "attach-session", "-t", "zk"},
                .terminalVersion = version};
    }

private:
    // Outside any tmux the test itself may run in, in a locale that passes the glyphs on.
    int run(const std::string& command) const {
        return std::system(("env -u TMUX LANG=C.UTF-8 tmux -L " + socket_ + " -f " +
                            shellQuoted((dir_ / "tmux.conf").string()) + " " + command +
                            " >/dev/null 2>&1")
                               .c_str());
    }

    std::string socket_;
    ScratchDirectory scratch_{"tmux"};
    const std::filesystem::path& dir_ = scratch_.path();
    bool started_ = false;
};

std::string tmuxPath() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const std::string path = std::string(dir) + "/tmux";
        if (access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    return "";
}

bool headAt(const VirtualTerminal& vt, int column) {
    return vt.glyphAt(15, left + column - 1) == "☺";
}

TEST(TmuxE2e, TwoClientsPlayOneGame) {
    const std::string tmux = tmuxPath();
    if (tmux.empty()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    TmuxGame game;
    ASSERT_TRUE(game.started());
    PtySession one(tmux, game.client());
    PtySession two(tmux, game.client());
    auto both = [&](const std::string& text, std::chrono::milliseconds timeout) {
        return one.waitForText(text, timeout) && two.waitForText(text, timeout);
    };
    ASSERT_TRUE(both("GAME MENU", 30s)) << one.screenText() << two.screenText();
    EXPECT_EQ(one.screen().rowText(1), std::string(20, ' ') + "           GAME MENU");

    // Each player types a name at the other's prompt's turn.
    one.send("1");
    ASSERT_TRUE(both("ENTER PERSON 1 NAME:", 30s)) << two.screenText();
    one.send("ANN\r");
    ASSERT_TRUE(both("ENTER PERSON 2 NAME:", 30s)) << one.screenText();
    two.send("BEN\r");
    ASSERT_TRUE(both("(Y/N):", 30s)) << one.screenText();
    two.send("Y\r");
    ASSERT_TRUE(both("Press 'P'", 60s)) << one.screenText();
    EXPECT_NE(two.screenText().find("ANN       VS      BEN"), std::string::npos)
        << two.screenText();

    // Player 1 steps right from one keyboard, player 2 left from the other.
    one.send("d");
    two.send("4");
    const auto stepped = [](const VirtualTerminal& vt) { return headAt(vt, 6) && headAt(vt, 29); };
    EXPECT_TRUE(one.waitFor(stepped, 30s)) << one.screenText();
    EXPECT_TRUE(two.waitFor(stepped, 30s)) << two.screenText();

    // One pauses, the other leaves.
    two.send("p");
    ASSERT_TRUE(both("7.EXIT", 30s)) << one.screenText();
    one.send("7");
    ASSERT_TRUE(both("GAME  EXIT", 30s)) << two.screenText();
    // The game's end ends the session, and both clients with it.
    EXPECT_EQ(one.waitForExit(30s), 0);
    EXPECT_EQ(two.waitForExit(30s), 0);
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A second player attaches from a terminal of another kind and size (Debian's default TERM
// of xterm, larger than the window). tmux draws for it in the eight colours of its terminfo
// entry until the terminal has answered the version query (XTerm(379)), and does not draw it
// again when the answer comes: so the test waits for that answer to be taken (tmux then turns
// the terminal's focus reports on) before the focus comes to the game. With no client having
// the focus, the second one's focus-in reaches the game, which draws its whole screen again
// (seen in its recording), and both players see every cell in the same colours.
TEST(TmuxE2e, ASecondClientSeesTheColoursTheFirstSees) {
    const std::string tmux = tmuxPath();
    if (tmux.empty()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    TmuxGame game({"--record", "game.cast"});
    ASSERT_TRUE(game.started());
    PtySession one(tmux, game.client());
    ASSERT_TRUE(one.waitForText("4.EXIT GAME", 30s)) << one.screenText();
    PtySession two(tmux, game.client("xterm", 30, 90, "XTerm(379)"));
    ASSERT_TRUE(two.waitForText("4.EXIT GAME", 30s)) << two.screenText();
    const auto focusReports = [&](const VirtualTerminal&) {
        return two.output().find("\x1b[?1004h") != std::string::npos;
    };
    ASSERT_TRUE(two.waitFor(focusReports, 30s)) << "tmux never took the terminal's answers";
    one.send("\x1b[O");  // both players' terminals lose the focus
    two.send("\x1b[O");
    one.pump(500ms);
    const std::filesystem::path cast = game.directory() / "game.cast";
    const std::size_t before = fileText(cast).size();
    two.send("\x1b[I");  // the second player's terminal takes it
    // Every cell's background, and the foreground of those that show a glyph.
    const auto looks = [](const VirtualTerminal& vt) {
        std::string out;
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                const bool glyph = vt.glyphAt(row, column) != " ";
                out += std::to_string(vt.rgbAt(row, column, true)) + "/" +
                       (glyph ? std::to_string(vt.rgbAt(row, column, false)) : "") + " ";
            }
            out += "\n";
        }
        return out;
    };
    const auto same = [&](const VirtualTerminal& vt) { return looks(vt) == looks(one.screen()); };
    EXPECT_TRUE(two.waitFor(same, 10s)) << looks(one.screen()) << looks(two.screen());
    const auto repainted = [&](const VirtualTerminal&) {
        return fileText(cast).find(R"(\u001b[2J)", before) != std::string::npos;
    };
    EXPECT_TRUE(two.waitFor(repainted, 10s)) << "no repaint after the attach";
    EXPECT_EQ(one.screen().backgroundAt(0, left), 7);
    EXPECT_EQ(one.screen().foregroundAt(3, left), 1);
    one.send("4");
    EXPECT_EQ(one.waitForExit(30s), 0);
    EXPECT_EQ(two.waitForExit(30s), 0);
}

}  // namespace
}  // namespace zk::e2e
