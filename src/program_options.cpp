#include "program_options.h"

#include <utility>

namespace zk {

namespace {

constexpr std::string_view usageLine =
    "usage: zarnkevot [--record FILE] [--computer [1|2]] [--strength weak|medium|strong]"
    " | --help | --version";
constexpr std::string_view recordOption = "--record";
constexpr std::string_view computerOption = "--computer";
constexpr std::string_view strengthOption = "--strength";

bool isStrength(std::string_view name) {
    return name == "weak" || name == "medium" || name == "strong";
}

ProgramOptions usageError(std::string_view what, std::string_view argument) {
    ProgramOptions options;
    options.action = ProgramAction::UsageError;
    options.error = "zarnkevot: ";
    options.error.append(what).append(" '").append(argument).append("'; ").append(usageLine);
    return options;
}

}  // namespace

// Every argument is read before acting, so a typing mistake anywhere is reported rather than
// a game started or a help shown past it. --help wins over --version, which wins over play.
ProgramOptions parseArguments(std::span<const std::string_view> arguments) {
    bool help = false;
    bool version = false;
    std::string recordPath;
    std::array<bool, 2> computer{};
    std::string strength;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version" || argument == "-V") {
            version = true;
        } else if (argument == recordOption || argument.starts_with("--record=")) {
            std::string_view path;
            if (argument == recordOption) {
                if (i + 1 == arguments.size()) {
                    return usageError("missing file name after", argument);
                }
                path = arguments[++i];
            } else {
                path = argument.substr(recordOption.size() + 1);
            }
            if (path.empty()) {
                return usageError("empty file name for", recordOption);
            }
            recordPath = path;
        } else if (argument == computerOption || argument.starts_with("--computer=")) {
            // The player is optional: player 2 unless a 1 or 2 follows.
            std::string_view player = "2";
            if (argument != computerOption) {
                player = argument.substr(computerOption.size() + 1);
            } else if (i + 1 < arguments.size() &&
                       (arguments[i + 1] == "1" || arguments[i + 1] == "2")) {
                player = arguments[++i];
            }
            if (player != "1" && player != "2") {
                return usageError("no player 1 or 2 in", argument);
            }
            computer[player == "1" ? 0 : 1] = true;
        } else if (argument == strengthOption || argument.starts_with("--strength=")) {
            std::string_view name;
            if (argument == strengthOption) {
                if (i + 1 == arguments.size()) {
                    return usageError("missing strength after", argument);
                }
                name = arguments[++i];
            } else {
                name = argument.substr(strengthOption.size() + 1);
            }
            if (!isStrength(name)) {
                return usageError("unknown strength", name);
            }
            strength = name;
        } else if (argument.starts_with("-")) {
            return usageError("unknown option", argument);
        } else {
            return usageError("unexpected argument", argument);
        }
    }
    if (!strength.empty() && !computer[0] && !computer[1]) {
        return usageError("no --computer for", strengthOption);
    }
    ProgramOptions options;
    if (help) {
        options.action = ProgramAction::Help;
    } else if (version) {
        options.action = ProgramAction::Version;
    } else {
        options.recordPath = std::move(recordPath);
        options.computer = computer;
        if (!strength.empty()) {
            options.strength = std::move(strength);
        }
    }
    return options;
}

std::string helpText() {
    return std::string(usageLine) + R"(
ZARN KEVOT 2011: a fighting game for two players sharing one keyboard.

  --record FILE      play as usual and write the session to FILE (asciicast v2)
  --computer [1|2]   the computer plays player 2, or the player named; give it
                     twice for a computer on each side
  --strength NAME    how well it plays: weak, medium (the default) or strong
  -h, --help         show this help and exit
  -V, --version      show the version and exit

In a bout          player 1   player 2
  step left/right  a  d       4  6
  jump             w          8
  QUAN             s          5
  JIAN (10 EP)     q          7
  DAO (10 EP)      e          9
  DA JUE (40 EP)   x          2
Player 2's keys are the digits: on the numeric keypad (Num Lock on) or on the
top row. p pauses a bout; menus take one digit key. Ctrl+C ends the game only
while a name or file name is typed; at the menus and in a bout it does nothing.
Names are typed for both players as usual, the computer's too; it presses keys
only during bouts. Saved games are .ZKF files in the current directory. See
zarnkevot(6).
)";
}

std::string versionText() {
    return "zarnkevot " ZK_VERSION "\n";
}

}  // namespace zk
