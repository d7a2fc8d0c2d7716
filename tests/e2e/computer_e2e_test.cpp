// The computer as player 2 in a real pseudo-terminal: the person types both names, then the
// computer fights a bout against player 1's keys until the result screen names a winner. The
// session is recorded, and the recording replays it like any other.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "e2e/asciicast.h"
#include "e2e/pty_session.h"
#include "e2e/session_checks.h"

namespace zk::e2e {
namespace {

using namespace std::chrono_literals;

// From the main menu to the start of a game: player 1 "ANN", the computer's side "CPU".
void enterNames(PtySession& game) {
    ASSERT_TRUE(game.waitForText("GAME MENU", 30s)) << game.screenText();
    game.send("1");
    ASSERT_TRUE(game.waitForText("ENTER PERSON 1 NAME:", 30s)) << game.screenText();
    game.send("ANN\r");
    ASSERT_TRUE(game.waitForText("ENTER PERSON 2 NAME:", 30s)) << game.screenText();
    game.send("CPU\r");
    ASSERT_TRUE(game.waitForText("(Y/N):", 30s)) << game.screenText();
    game.send("\r");
}

TEST(ComputerE2e, PlaysAWholeBoutAgainstPlayer1ToTheResultScreen) {
    const std::string directory = freshDirectory("computer");
    const std::string cast = directory + "/bout.cast";
    SessionOptions options{25, 80, {}, directory};
    options.arguments = {"--computer", "2", "--record", cast};
    PtySession game(ZK_GAME_PATH, options);
    ASSERT_NO_FATAL_FAILURE(enterNames(game));
    // The names are as typed: the computer pressed nothing while they were entered.
    ASSERT_TRUE(game.waitForText("Testing speed", 30s)) << game.screenText();
    EXPECT_NE(game.screenText().find("ENTER PERSON 2 NAME:  CPU\n"), std::string::npos)
        << game.screenText();
    ASSERT_TRUE(game.waitForText("Press 'P'", 60s)) << game.screenText();

    // Player 1 stays where it stands and strikes with QUAN and now and then DAO, three keys
    // a second, until a fighter is down.
    const char strikes[] = {'s', 's', 'e'};
    bool over = false;
    for (int i = 0; i < 600 && !over; ++i) {
        game.send(std::string(1, strikes[i % 3]));
        over = game.waitForText("IS THE WINNER!", 330ms) || game.waitForText("DIED!", 1ms);
    }
    ASSERT_TRUE(over) << game.screenText();
    ASSERT_TRUE(game.waitForText("4.EXIT", 30s)) << game.screenText();
    game.send("4");
    ASSERT_TRUE(game.waitForText("GAME  EXIT", 30s)) << game.screenText();
    EXPECT_EQ(game.waitForExit(30s), 0);
    expectRestored(game);

    std::ifstream in(cast);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));  // the header
    VirtualTerminal replay(25, 80);
    std::string replayed;
    bool resultSeen = false;
    while (std::getline(in, line)) {
        const std::optional<CastEvent> event = parseCastEvent(line);
        ASSERT_TRUE(event && event->type == 'o') << line;
        replayed += event->text;
        replay.feed(event->text);
        resultSeen = resultSeen || replay.rowText(2).find("IS THE WINNER!") != std::string::npos;
    }
    EXPECT_TRUE(resultSeen);
    EXPECT_EQ(replayed, game.output());
}

// The screen as the program's bytes up to `end` left it.
std::string screenAfter(const std::string& output, std::size_t end) {
    VirtualTerminal replay(25, 80);
    replay.feed(output.substr(0, end));
    std::string text;
    for (int row = 0; row < 25; ++row) {
        text += replay.rowText(row) + "\n";
    }
    return text;
}

// Player 1's EP on a bout's screen.
int firstEp(const std::string& screen) {
    const std::size_t at = screen.find("EP:");
    return at == std::string::npos ? -1 : std::atoi(screen.c_str() + at + 3);
}

std::string screenNow(const PtySession& game) {
    std::string text;
    for (int row = 0; row < 25; ++row) {
        text += game.screen().rowText(row) + "\n";
    }
    return text;
}

// While the terminal is too small for the bout, nothing of it moves, against the strong computer
// too, and the keys pressed meanwhile (player 1's DA JUE, its steps) are lost; made big
// enough again, the bout shows the very frame it left and goes on from it.
TEST(ComputerE2e, ABoutStandsStillWhileTheTerminalIsTooSmall) {
    SessionOptions options{25, 80, {}, freshDirectory("shrink")};
    options.arguments = {"--computer", "2", "--strength", "strong"};
    PtySession game(ZK_GAME_PATH, options);
    ASSERT_NO_FATAL_FAILURE(enterNames(game));
    ASSERT_TRUE(game.waitForText("Press 'P'", 60s)) << game.screenText();
    game.pump(1500ms);  // the computer walks in and fights

    for (const auto hidden : {300ms, 2500ms}) {
        SCOPED_TRACE(hidden.count());
        game.resize(20, 30);
        ASSERT_TRUE(game.waitForText("Please make", 5s)) << game.screenText();
        const std::size_t notice = game.output().rfind("\x1b[?2026h");
        const std::string before = screenAfter(game.output(), notice);
        ASSERT_NE(before.find("EP:"), std::string::npos) << before;
        for (int i = 0; i < 10; ++i) {
            game.send("xaa");
            game.pump(hidden / 10);
        }
        const std::size_t shrunk = game.output().size();
        game.resize(25, 80);
        ASSERT_TRUE(game.waitFor(
            [&](const VirtualTerminal&) {
                return game.output().find("EP:", shrunk) != std::string::npos;
            },
            5s));
        EXPECT_EQ(screenNow(game), before);
        // Player 1 steps in: the bout goes on whether or not the computer chose to move.
        game.send("d");
        game.pump(2s);
        EXPECT_NE(screenNow(game), before) << "the bout went on";
        // A DA JUE pressed while unseen would have spent 40 of player 1's EP.
        EXPECT_GE(firstEp(screenNow(game)), firstEp(before)) << screenNow(game);
    }
}

}  // namespace
}  // namespace zk::e2e
