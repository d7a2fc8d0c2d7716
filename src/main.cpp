#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/session_recorder.h"
#include "console/terminal/terminal_platform.h"
#include "program_options.h"
#include "screens/screen_loop.h"

// The game ends with status 0; a usage error, or a recording that cannot be created, with 2
// before the terminal is touched.
int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const zk::ProgramOptions options = zk::parseArguments(arguments);
    switch (options.action) {
        case zk::ProgramAction::Help:
            std::fputs(zk::helpText().c_str(), stdout);
            return 0;
        case zk::ProgramAction::Version:
            std::fputs(zk::versionText().c_str(), stdout);
            return 0;
        case zk::ProgramAction::UsageError:
            std::fprintf(stderr, "%s\n", options.error.c_str());
            return 2;
        case zk::ProgramAction::Play:
            break;
    }
    std::unique_ptr<zk::SessionRecorder> recorder;  // outlives the terminal that writes to it
    if (!options.recordPath.empty()) {
        std::string error;
        recorder = zk::SessionRecorder::create(options.recordPath, error);
        if (!recorder) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }

    std::unique_ptr<zk::TerminalPlatform> terminal;
    zk::ProgramEnd end = zk::ProgramEnd::Finished;
    std::string escaped;  // what escaped the game, told after the terminal is back
    try {
        terminal = zk::openTerminal({.recorder = recorder.get()});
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
