// The computer as player 2 in a real pseudo-terminal: the person types both names, then the
// computer fights a bout against player 1's keys until the result screen names a winner. The
// session is recorded, and the recording replays it like any other.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "e2e/asciicast.h"
#include "e2e/pty_session.h"
#include "e2e/session_checks.h"

namespace zk::e2e {
namespace {

using namespace std::chrono_literals;

TEST(ComputerE2e, PlaysAWholeBoutAgainstPlayer1ToTheResultScreen) {
    const std::string directory = freshDirectory("computer");
    const std::string cast = directory + "/bout.cast";
    SessionOptions options{25, 80, {}, directory};
    options.arguments = {"--computer", "2", "--record", cast};
    PtySession game(ZK_GAME_PATH, options);
    ASSERT_TRUE(game.waitForText("GAME MENU", 30s)) << game.screenText();
    game.send("1");
    ASSERT_TRUE(game.waitForText("ENTER PERSON 1 NAME:", 30s)) << game.screenText();
    game.send("ANN\r");
    ASSERT_TRUE(game.waitForText("ENTER PERSON 2 NAME:", 30s)) << game.screenText();
    game.send("CPU\r");
    ASSERT_TRUE(game.waitForText("(Y/N):", 30s)) << game.screenText();
    game.send("\r");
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

}  // namespace
}  // namespace zk::e2e
