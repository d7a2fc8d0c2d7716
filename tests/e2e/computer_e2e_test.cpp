// The computer as player 2 in a real pseudo-terminal: the person types both names, then the
// computer fights a bout against player 1's keys until the result screen names a winner.

#include <gtest/gtest.h>

#include <string>

#include "e2e/pty_session.h"
#include "e2e/session_checks.h"

namespace zk::e2e {
namespace {

using namespace std::chrono_literals;

TEST(ComputerE2e, PlaysAWholeBoutAgainstPlayer1ToTheResultScreen) {
    SessionOptions options{25, 80, {}, freshDirectory("computer")};
    options.arguments = {"--computer", "2"};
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
}

}  // namespace
}  // namespace zk::e2e
