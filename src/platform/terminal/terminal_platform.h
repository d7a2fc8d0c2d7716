#pragma once

#include <memory>

#include "console/platform.h"

namespace zk {

// The real machine: a terminal on standard input and output.
class TerminalPlatform : public Platform {
public:
    // Gives the terminal back as it was found. Idempotent; the destructor calls it too.
    virtual void restore() = 0;
};

class SessionRecorder;

struct TerminalOptions {
    // Given every byte written to the terminal; not owned, and outlives the platform.
    SessionRecorder* recorder = nullptr;
};

// Takes over the terminal (raw mode, alternate screen, key reader). When standard input or
// output is not a terminal, prints one line on standard error and returns null.
std::unique_ptr<TerminalPlatform> openTerminal(const TerminalOptions& options = {});

}  // namespace zk
