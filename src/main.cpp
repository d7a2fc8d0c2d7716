#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "held_game.h"
#include "platform/terminal/session_recorder.h"
#include "platform/terminal/terminal_platform.h"
#include "program_options.h"
#include "screens/screen_loop.h"

namespace {

// Help, the version and usage errors are answered without a terminal: the status to end with,
// or nothing when the game is to be played.
std::optional<int> answerWithoutPlaying(const zk::ProgramOptions& options) {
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
    return std::nullopt;
}

// The recording asked for, if any; false, said on standard error, when it cannot be created.
bool openRecording(const std::string& path, std::unique_ptr<zk::SessionRecorder>& recorder) {
    if (path.empty()) {
        return true;
    }
    std::string error;
    recorder = zk::SessionRecorder::create(path, error);
    if (!recorder) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}

struct Outcome {
    bool played = false;  // false: there was no terminal to play on
    zk::ProgramEnd end = zk::ProgramEnd::Finished;
    std::string escaped;  // what escaped the game, told after the terminal is back
};

// Plays the game on the terminal and gives the terminal back however the game ends. The
// caller keeps the terminal until it has told the outcome.
Outcome play(std::unique_ptr<zk::TerminalPlatform>& terminal, zk::SessionRecorder* recorder,
             const zk::ProgramOptions& options) {
    Outcome outcome;
    try {
        terminal = zk::openTerminal({.recorder = recorder});
        if (!terminal) {
            return outcome;  // not a terminal: openTerminal has said so on standard error
        }
        outcome.played = true;
        zk::HeldGame game(*terminal, options.computer, options.strength);
        outcome.end = zk::runProgram(game.top(), nullptr, zk::holdersOf(options.computer));
    } catch (const std::exception& failure) {
        outcome.escaped = failure.what();
    } catch (...) {
        outcome.escaped = "unknown failure";
    }
    if (terminal) {
        terminal->restore();
    }
    return outcome;
}

// A recording that could not hold the whole session, told once the terminal is back.
void tellRecording(zk::SessionRecorder* recorder) {
    if (recorder == nullptr) {
        return;
    }
    if (const std::string why = recorder->finish(); !why.empty()) {
        std::fprintf(
            stderr,
            "zarnkevot: the recording stopped early (%s); it ends at its last whole event\n",
            why.c_str());
    }
}

void tellOutcome(const Outcome& outcome) {
    if (outcome.end == zk::ProgramEnd::Break) {
        // The game's own "*Break*" vanished with the alternate screen; say it where it stays.
        std::fputs("*Break*\n", stdout);
    }
    if (!outcome.escaped.empty()) {
        std::fprintf(stderr, "zarnkevot: %s\n", outcome.escaped.c_str());
    }
}

}  // namespace

// The game ends with status 0; a usage error, or a recording that cannot be created (a pipe
// nobody reads included), with 2 before the terminal is touched; with 1 when there is no
// terminal to play on. A recording that stops early changes no status.
int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const zk::ProgramOptions options = zk::parseArguments(arguments);
    if (const std::optional<int> status = answerWithoutPlaying(options)) {
        return *status;
    }
    std::unique_ptr<zk::SessionRecorder> recorder;  // outlives the terminal that writes to it
    if (!openRecording(options.recordPath, recorder)) {
        return 2;
    }
    std::unique_ptr<zk::TerminalPlatform> terminal;
    const Outcome outcome = play(terminal, recorder.get(), options);
    tellOutcome(outcome);
    tellRecording(recorder.get());
    return outcome.played ? 0 : 1;
}
