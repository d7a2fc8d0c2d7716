#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "console/terminal/terminal_platform.h"
#include "screens/screen_loop.h"

// The program takes no arguments and always ends with status 0.
int main() {
    std::unique_ptr<zk::TerminalPlatform> terminal;
    zk::ProgramEnd end = zk::ProgramEnd::Finished;
    std::string escaped;  // what escaped the game, told after the terminal is back
    try {
        terminal = zk::openTerminal();
        if (!terminal) {
            return 0;  // not a terminal: openTerminal has said so on standard error
        }
        end = zk::runProgram(*terminal);
    } catch (const std::exception& failure) {
        escaped = failure.what();
    } catch (...) {
        escaped = "unknown failure";
    }
    if (terminal) {
        terminal->restore();
    }
    if (end == zk::ProgramEnd::Break) {
        // The game's own "*Break*" vanished with the alternate screen; say it where it stays.
        std::fputs("*Break*\n", stdout);
    }
    if (!escaped.empty()) {
        std::fprintf(stderr, "zarnkevot: %s\n", escaped.c_str());
    }
    return 0;
}
