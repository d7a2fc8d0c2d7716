#pragma once

#include <cstdint>
#include <exception>

namespace zk {

// A failed console or file operation. Only the program entry (runProgram) catches it and shows
// the error screen.
struct RuntimeError : std::exception {
    explicit RuntimeError(int16_t code) : errorCode(code) {}
    const char* what() const noexcept override { return "runtime error"; }
    int16_t errorCode;
};

// Ctrl+C or Ctrl+Break while a line was typed: "*Break*" is already on the screen.
struct BreakRequested {};

// The terminal went away (end of input): the program ends quietly with status 0.
struct InputClosed {};

}  // namespace zk
