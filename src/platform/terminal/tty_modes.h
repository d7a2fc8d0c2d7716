#pragma once

// The terminal's modes as the game takes them and as it gives them back. Everything here that
// a signal handler calls is async-signal-safe: prepared bytes, write and tcsetattr.

#include <termios.h>

#include <atomic>
#include <string_view>

namespace zk {

class SessionRecorder;

enum TerminalState : int { Released = 0, Taken = 1, Stopped = 2 };

// Everything a signal handler may touch: fixed while the platform lives, or atomic.
struct PreparedTerminal {
    int inFd = 0;
    int outFd = 1;
    termios saved{};
    termios raw{};
    int wakeWrite = -1;  // a byte here wakes the game's thread
    std::atomic<int> state{Released};
    std::atomic<bool> kittyPushed{false};
    std::atomic<bool> updateOpen{false};  // a frame's synchronized update is on its way out
    std::atomic<bool> resized{false};
    std::atomic<bool> repaint{false};
    SessionRecorder* recorder = nullptr;  // sees every write to the terminal, when recording
};

// No echo, no line editing, no signals from keys (Ctrl+C arrives as character 3), 8-bit input.
termios rawModes(const termios& saved);

// Writes all of bytes to the terminal, going on after interruptions; stops quietly once the
// terminal is gone.
void writeAll(const PreparedTerminal& t, std::string_view bytes);
// Writes a frame that begins and ends a synchronized update, noting the update open while its
// beginning may be out and its end is not, so that giving the terminal back ends it then only.
void writeUpdate(PreparedTerminal& t, std::string_view frame);

// Takes the terminal: raw modes and the entering bytes.
void take(PreparedTerminal& t);
// Gives the terminal back unless it is given back already. Idempotent, async-signal-safe.
void release(PreparedTerminal& t);
// The two halves of a suspension, for a terminal known to be taken or stopped.
void giveBack(PreparedTerminal& t);
void takeAgain(PreparedTerminal& t);

}  // namespace zk
