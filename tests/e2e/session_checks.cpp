/*
 * Drives a session by keys and screen waits and checks the terminal's state, recording failures
 * through GoogleTest without ending the calling test.
 */
#include "e2e/session_checks.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace zk::e2e {

std::string tail(const PtySession& session) {
    const std::string& all = session.output();
    std::string out;
    // The size is compared first because the unsigned subtraction would wrap below 400 bytes; 1000
    // bytes start at 600.
    for (const char c : all.substr(all.size() > 400 ? all.size() - 400 : 0)) {
        out += c == '\x1b' ? std::string("\\e") : std::string(1, c);
    }
    return out;
}

// A failed ASSERT returns only from this function, so callers check HasFatalFailure before going
// on.
void reachBout(PtySession& session) {
    using namespace std::chrono_literals;
    ASSERT_TRUE(session.waitForText("GAME MENU", 30s)) << session.screenText();
    session.send("1");
    ASSERT_TRUE(session.waitForText("ENTER PERSON 1 NAME:", 30s)) << session.screenText();
    session.send("ANN\rBEN\rY\r");
    ASSERT_TRUE(session.waitForText("Press 'P'", 60s)) << session.screenText();
}

void expectRestored(const PtySession& session) {
    // Adds the escaped output to each failure below; EXPECT lets one run report them all.
    SCOPED_TRACE(tail(session));
    const termios modes = session.terminalModes();
    EXPECT_TRUE(modes.c_lflag & ECHO);
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_lflag & ISIG);
    EXPECT_TRUE(modes.c_iflag & ICRNL);
    EXPECT_FALSE(session.screen().altScreen());
    EXPECT_TRUE(session.screen().cursorVisible());
}

std::string freshDirectory(const std::string& name) {
    // The process id keeps parallel test processes apart; repeating a name within one process
    // deletes the earlier files.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("zk-e2e-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace zk::e2e
