// Signals that end the game, sent at the places where it spends its time: the title's waits,
// the busy frames of a bout, a line being typed, and the delays of a DA JUE beam. Each time
// the terminal must be given back and the program gone within a second.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <tuple>

#include "e2e/pty_session.h"
#include "e2e/session_checks.h"
#include "support/scratch_directory.h"

namespace zk::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int left = 20;  // the 40-column grid centred in 80 columns

enum class Place { Title, BusyFrames, TypedLine, Beam };

std::string placeName(Place place) {
    switch (place) {
        case Place::Title:
            return "AtTheTitle";
        case Place::BusyFrames:
            return "InBusyFrames";
        case Place::TypedLine:
            return "InATypedLine";
        case Place::Beam:
            return "InADaJueBeam";
    }
    return "";
}

// Plays the game up to the place and returns right after the last key that led there.
void reach(PtySession& game, Place place) {
    switch (place) {
        case Place::Title:
            ASSERT_TRUE(game.waitForText("Loading...", 30s)) << game.screenText();
            return;
        case Place::TypedLine:
            ASSERT_TRUE(game.waitForText("GAME MENU", 30s)) << game.screenText();
            game.send("1");
            ASSERT_TRUE(game.waitForText(" ENTER PERSON 1 NAME:", 30s)) << game.screenText();
            game.send("ZAR");
            ASSERT_TRUE(game.waitForText("NAME:  ZAR", 30s)) << game.screenText();
            return;
        case Place::BusyFrames:
            reachBout(game);
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
            // Both keep punching, so every frame is an action frame polling the keyboard; the
            // signal follows a move key at once.
            // A punch's frames pass in a fraction of a second, and slower still on a loaded
            // machine, so punch again until one of its hit frames is seen.
            {
                bool punching = false;
                for (int i = 0; i < 100 && !punching; ++i) {
                    game.send("s5");
                    punching = game.waitForText("/-|--*", 300ms);
                }
                ASSERT_TRUE(punching) << game.screenText();
            }
            game.send("s5");
            return;
        case Place::Beam:
            reachBout(game);
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
            // From column 5 the beam runs from column 11 to 35; with player 2 at 30 every step
            // waits 0.8 delay units.
            game.send("x");
            ASSERT_TRUE(game.waitFor(
                [](const VirtualTerminal& vt) {
                    for (int column = 11; column <= 35; ++column) {
                        if (vt.glyphAt(15, left + column - 1) == "-") {
                            return true;
                        }
                    }
                    return false;
                },
                30s))
                << game.screenText();
            ASSERT_NE(game.screen().glyphAt(15, left + 34), "-") << "the beam was over already";
            return;
    }
}

void PrintTo(Place place, std::ostream* out) {
    *out << placeName(place);
}

class SignalE2e : public ::testing::TestWithParam<std::tuple<int, Place>> {};

TEST_P(SignalE2e, GivesTheTerminalBackAndEndsWithinASecond) {
    const auto [sig, place] = GetParam();
    const ScratchDirectory scratch(sigabbrev_np(sig) + placeName(place));
    PtySession game(ZK_GAME_PATH, {25, 80, {}, scratch.path().string()});
    reach(game, place);
    if (HasFatalFailure()) {
        return;
    }
    // Taken by the game, so that giving it back is something to see.
    ASSERT_FALSE(game.terminalModes().c_lflag & ECHO);
    ASSERT_TRUE(game.screen().altScreen());
    const auto sent = Clock::now();
    game.sendSignal(sig);
    // Looked at every millisecond, reading what the program writes meanwhile, so that the time
    // measured is the program's and not the harness's usual 20 ms step.
    std::optional<int> status;
    while (!(status = game.waitForExit(0ms)) && Clock::now() - sent < 10s) {
        game.pump(1ms);
    }
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent);
    std::cout << "SIG" << sigabbrev_np(sig) << " " << placeName(place) << ": ended after "
              << took.count() / 1000.0 << " ms\n";
    RecordProperty("endedAfterUs", static_cast<int>(took.count()));

    ASSERT_TRUE(status.has_value()) << "still running 10 s after the signal";
    EXPECT_EQ(*status, -sig);
    EXPECT_LT(took, 1s);
    EXPECT_EQ(kill(game.pid(), 0), -1);
    EXPECT_EQ(errno, ESRCH);

    const termios modes = game.terminalModes();
    EXPECT_TRUE(modes.c_lflag & ECHO);
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_lflag & ISIG);
    EXPECT_FALSE(game.screen().altScreen());
    EXPECT_TRUE(game.screen().cursorVisible());
}

INSTANTIATE_TEST_SUITE_P(SignalsAndPlaces, SignalE2e,
                         ::testing::Combine(::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGSEGV),
                                            ::testing::Values(Place::Title, Place::BusyFrames,
                                                              Place::TypedLine, Place::Beam)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Place>>& info) {
                             return std::string("SIG") + sigabbrev_np(std::get<0>(info.param)) +
                                    "_" + placeName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace zk::e2e
