#pragma once

// The signal handlers that give the terminal back on every way out (INT, TERM, HUP, QUIT, a
// crash), hand it over around a suspension (TSTP, CONT) and note resizes (WINCH). They only
// write prepared bytes, set flags and re-raise; the game's thread does the drawing.

#include <signal.h>

#include <array>

#include "platform/terminal/tty_modes.h"

namespace zk {

inline constexpr std::array<int, 4> endSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
inline constexpr std::array<int, 5> crashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
inline constexpr std::array<int, 3> handOverSignals{SIGTSTP, SIGCONT, SIGWINCH};

// Holds the end signals back on the calling thread while it lives. Around a frame's write, the
// write and the note of how far it got are one step for the handlers, so they end an update
// the frame left open and no other; a thread made meanwhile holds them back for good, so they
// come to the game's thread alone.
class EndSignalsHeld {
public:
    EndSignalsHeld();
    ~EndSignalsHeld();
    EndSignalsHeld(const EndSignalsHeld&) = delete;
    EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;

private:
    sigset_t previous_{};
};

// The handlers found in place, put back on uninstalling.
struct SavedHandlers {
    std::array<struct sigaction, endSignals.size() + crashSignals.size() + handOverSignals.size()>
        previous{};
};

// Points the handlers at terminal, which must stay until uninstallSignalHandlers. Called
// before the terminal is taken, so no signal finds it taken without a way back.
SavedHandlers installSignalHandlers(PreparedTerminal& terminal);
void uninstallSignalHandlers(const SavedHandlers& saved);

}  // namespace zk
