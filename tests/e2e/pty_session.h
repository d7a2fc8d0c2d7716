#pragma once

// Runs a program in a pseudo-terminal and shows what it draws through a VirtualTerminal.
//
//   PtySession game(gamePath(), {.rows = 25, .columns = 80, .environment = {{"COLORTERM", ""}}});
//   ASSERT_TRUE(game.waitForText("Loading...", 10s));
//   game.send(keys::letter('4'));
//   EXPECT_EQ(game.waitForExit(30s), 0);          // exit status, or -signal
//   EXPECT_TRUE(game.terminalModes().c_lflag & ECHO);
//
// The session answers the program's queries as the emulated terminal does, sends SIGWINCH
// on resize, and kills the program if it is still running when the session ends.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/virtual_terminal.h"

namespace zk::e2e {

struct SessionOptions {
    int rows = 25;
    int columns = 80;
    // Set in the child over a clean environment of PATH, HOME, TERM=xterm-256color,
    // LANG=C.UTF-8 and the sanitizer options; an empty value removes the variable.
    std::vector<std::pair<std::string, std::string>> environment;
    std::string workingDirectory;  // empty: the current one
    // Answer the kitty keyboard protocol query (flags 0) as a terminal that supports it would.
    bool kittyKeyboard = false;
    // Start the program with SIGHUP ignored, as nohup does, to see it end on a hang-up alone.
    bool ignoreHangup = false;
    std::vector<std::string> arguments{};  // after the program's name
    // Answer the terminal version query (XTVERSION, CSI > q) with this name, as xterm answers
    // "XTerm(379)"; empty: leave it unanswered, as libvterm does.
    std::string terminalVersion{};
};

class PtySession {
public:
    PtySession(const std::string& program, const SessionOptions& options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    void send(std::string_view bytes);
    // Reads and shows what the program writes for the given time.
    void pump(std::chrono::milliseconds duration);
    bool waitFor(const std::function<bool(const VirtualTerminal&)>& done,
                 std::chrono::milliseconds timeout);
    bool waitForText(std::string_view text, std::chrono::milliseconds timeout);

    void resize(int rows, int columns);
    void sendSignal(int sig);
    // Closes the terminal's other end, as when its window goes away. The screen keeps what it
    // showed last; the terminal's modes can no longer be read.
    void hangUp();
    // Whether the program is stopped (by SIGTSTP, SIGSTOP), from /proc.
    bool stopped() const;
    // The exit status, or minus the signal that ended the program; nullopt on timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // The pseudo-terminal's modes as the program left them (also after it ended).
    termios terminalModes() const;

    const VirtualTerminal& screen() const { return screen_; }
    std::string screenText() const;  // every row, trailing spaces removed, newline-joined
    pid_t pid() const { return pid_; }
    // Every byte the program wrote, for a look when a test fails.
    const std::string& output() const { return output_; }

private:
    bool readOnce(int timeoutMs);

    VirtualTerminal screen_;
    int master_ = -1;
    pid_t leader_ = -1;  // the session leader that waits for the program
    pid_t pid_ = -1;     // the program
    bool kittyKeyboard_ = false;
    std::string terminalVersion_;
    std::optional<int> status_;
    std::string output_;
};

// Bytes a terminal sends for keys.
namespace keys {
inline std::string letter(char c) {
    return std::string(1, c);
}
inline constexpr std::string_view enter = "\r";
inline constexpr std::string_view escape = "\x1b";
inline constexpr std::string_view up = "\x1b[A";
inline constexpr std::string_view down = "\x1b[B";
inline constexpr std::string_view right = "\x1b[C";
inline constexpr std::string_view left = "\x1b[D";
// Numeric keypad mode with Num Lock on: the keypad sends its digits.
inline std::string keypadDigit(int digit) {
    return std::string(1, static_cast<char>('0' + digit));
}
}  // namespace keys

}  // namespace zk::e2e
