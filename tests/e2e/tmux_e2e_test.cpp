// Play over a network as the README tells it: one game in a tmux session, two tmux clients
// attached to it (as two players over ssh would be), keys from both, one screen for both.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "e2e/pty_session.h"
#include "support/scratch_directory.h"

namespace zk::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int left = 20;  // the 40-column grid centred in the 80-column window

std::string quoted(const std::string& s) {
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
    TmuxGame() {
        std::random_device random;
        socket_ = "zk-e2e-" + std::to_string(getpid()) + "-" + std::to_string(random());
        // The settings the README gives: a short escape-time, and a window as small as the
        // smallest client so that both players see all of it.
        std::ofstream(dir_ / "tmux.conf")
            << "set -g escape-time 10\nset -g status off\nset -g window-size smallest\n";
        started_ = run("new-session -d -s zk -x 80 -y 25 -c " + quoted(dir_.string()) + " " +
                       quoted(ZK_GAME_PATH)) == 0;
    }
    ~TmuxGame() { run("kill-server"); }
    TmuxGame(const TmuxGame&) = delete;
    TmuxGame& operator=(const TmuxGame&) = delete;

    bool started() const { return started_; }
    // A player's terminal attached to the game.
    SessionOptions client() const {
        return {.rows = 25,
                .columns = 80,
                .environment = {},
                .workingDirectory = dir_.string(),
                .arguments = {"-L", socket_, "attach-session", "-t", "zk"}};
    }

private:
    // Outside any tmux the test itself may run in, in a locale that passes the glyphs on.
    int run(const std::string& command) const {
        return std::system(("env -u TMUX LANG=C.UTF-8 tmux -L " + socket_ + " -f " +
                            quoted((dir_ / "tmux.conf").string()) + " " + command +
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

}  // namespace
}  // namespace zk::e2e
