/*
 * Turns the command-line arguments into one ProgramOptions and builds the texts for --help and
 * --version. parseArguments walks the arguments with one index, which take and its helpers share
 * by reference and move onto any value they use up. What was asked gathers in an Asked; the first
 * bad argument ends the walk with a usage error. Only after the last argument does decide choose
 * the action, so the order of the options does not change the outcome except where one repeats.
 */
#include "program_options.h"

#include <optional>
#include <utility>

namespace zk {

namespace {

constexpr std::string_view usageLine =
    "usage: zarnkevot [--record FILE] [--computer [1|2]] [--strength weak|medium|strong|hardest]"
    " | --help | --version";
constexpr std::string_view recordOption = "--record";
constexpr std::string_view computerOption = "--computer";
constexpr std::string_view strengthOption = "--strength";

// Gives one line without a newline at its end, such as "zarnkevot: unknown option '--foo'; usage:
// ...".
ProgramOptions usageError(std::string_view what, std::string_view argument) {
    ProgramOptions options;
    options.action = ProgramAction::UsageError;
    options.error = "zarnkevot: ";
    options.error.append(what).append(" '").append(argument).append("'; ").append(usageLine);
    return options;
}

// What the arguments asked for, gathered before anything is decided.
struct Asked {
    bool help = false;
    bool version = false;
    std::string recordPath;
    ComputerSides computer;
    // Left empty until --strength is read, so that parseArguments can tell "not given" from the
    // default asked for by name.
    std::optional<Strength> strength;
};

// "--name" or "--name=VALUE".
bool isOption(std::string_view argument, std::string_view option) {
    // The '=' test keeps "--recorder" from passing as "--record"; the size is compared first so
    // that the index stays inside the argument.
    return argument == option || (argument.starts_with(option) && argument.size() > option.size() &&
                                  argument[option.size()] == '=');
}

// The value of an option written "--name VALUE" (taking the next argument) or
// "--name=VALUE"; nothing when no argument follows.
std::optional<std::string_view> valueOf(std::span<const std::string_view> arguments, std::size_t& i,
                                        std::string_view option) {
    // The argument must have passed isOption for this option: when it is not the bare name, an '='
    // follows the name and the value starts one past it. "--record=" therefore gives an empty
    // value, not a missing one.
    const std::string_view argument = arguments[i];
    if (argument != option) {
        return argument.substr(option.size() + 1);
    }
    if (i + 1 == arguments.size()) {
        return std::nullopt;
    }
    // Leaves i on the value, so the loop's own step in parseArguments goes on to the argument
    // after it.
    return arguments[++i];
}

// Digits only, at least one: "" and "-1" are not numbers.
bool isNumber(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The player is optional: player 2 unless a number follows, which must then be 1 or 2.
std::optional<std::string_view> computerPlayerOf(std::span<const std::string_view> arguments,
                                                 std::size_t& i) {
    const std::string_view argument = arguments[i];
    if (argument != computerOption) {
        return argument.substr(computerOption.size() + 1);
    }
    // A number is taken even when it names no player, so "--computer 3" is refused for its side,
    // while in "--computer --strength weak" the next option is left for the next turn.
    if (i + 1 < arguments.size() && isNumber(arguments[i + 1])) {
        return arguments[++i];
    }
    return "2";
}

// "1" or "2", as the command line and the page name the players.
std::optional<Side> sideNamed(std::string_view player) {
    // The text must match exactly: "01" counts as a number above but names no side.
    if (player == "1") {
        return Side::Player1;
    }
    if (player == "2") {
        return Side::Player2;
    }
    return std::nullopt;
}

// Takes argument i (and the value it takes); a usage error, or nothing when it was fine.
std::optional<ProgramOptions> take(std::span<const std::string_view> arguments, std::size_t& i,
                                   Asked& asked) {
    const std::string_view argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
        asked.help = true;
    } else if (argument == "--version" || argument == "-V") {
        asked.version = true;
    } else if (isOption(argument, recordOption)) {
        const std::optional<std::string_view> path = valueOf(arguments, i, recordOption);
        if (!path) {
            return usageError("missing file name after", argument);
        }
        // Reached by "--record=" or an empty argument. An empty recordPath means no recording, so
        // letting it through would quietly drop the request.
        if (path->empty()) {
            return usageError("empty file name for", recordOption);
        }
        // A later --record replaces an earlier one.
        asked.recordPath = *path;
    } else if (isOption(argument, computerOption)) {
        // computerPlayerOf returns a value on each of its paths, so the result is dereferenced
        // untested; the typed text is judged by sideNamed.
        const std::string_view player = *computerPlayerOf(arguments, i);
        const std::optional<Side> side = sideNamed(player);
        if (!side) {
            return usageError("the computer's side must be 1 or 2, not", player);
        }
        // Built on the sides asked for so far, so a second --computer adds to the first instead of
        // replacing it.
        asked.computer = alsoPlaying(asked.computer, *side);
    } else if (isOption(argument, strengthOption)) {
        const std::optional<std::string_view> name = valueOf(arguments, i, strengthOption);
        if (!name) {
            return usageError("missing strength after", argument);
        }
        asked.strength = strengthNamed(*name);
        if (!asked.strength) {
            return usageError("unknown strength", *name);
        }
    } else {
        // Whatever starts with a dash, a lone "-" included, is called an option; a bare word such
        // as "play" is an unexpected argument.
        return usageError(argument.starts_with("-") ? "unknown option" : "unexpected argument",
                          argument);
    }
    return std::nullopt;
}

// For help and version the other fields keep their defaults, so a record path given along with
// --help is dropped.
ProgramOptions decide(Asked asked) {
    ProgramOptions options;
    if (asked.help) {
        options.action = ProgramAction::Help;
    } else if (asked.version) {
        options.action = ProgramAction::Version;
    } else {
        options.recordPath = std::move(asked.recordPath);
        options.computer = asked.computer;
        options.strength = asked.strength.value_or(defaultStrength);
    }
    return options;
}

}  // namespace

// Every argument is read before acting, so a typing mistake anywhere is reported rather than
// a game started or a help shown past it. --help wins over --version, which wins over play.
ProgramOptions parseArguments(std::span<const std::string_view> arguments) {
    Asked asked;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (std::optional<ProgramOptions> error = take(arguments, i, asked)) {
            return *std::move(error);
        }
    }
    // Has to wait for the end of the walk, since --strength may stand before --computer. It also
    // comes before decide, so "--help --strength weak" is a usage error, not a help request.
    if (asked.strength && !playsAny(asked.computer)) {
        return usageError("no --computer for", strengthOption);
    }
    return decide(std::move(asked));
}

std::string helpText() {
    // The raw string opens with a line break, which ends the usage line, and closes with the
    // newline that the header promises.
    return std::string(usageLine) + R"(
ZARN KEVOT 2011: a fighting game for two players sharing one keyboard.

  --record FILE      play as usual and write the session to FILE (asciicast v2)
  --computer [1|2]   the computer plays player 2, or the player named;
                     --computer 1 --computer 2 puts it on each side
  --strength NAME    how well it plays: weak, medium (the default), strong or
                     hardest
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
only during bouts. Saved games are .ZKF files in the current directory. After
scripts/play.sh, which builds the game and passes its arguments on, play the
computer with scripts/play.sh --computer 2 --strength weak. See zarnkevot(6).
)";
}

std::string versionText() {
    // ZK_VERSION must be a string literal, as it is joined to its neighbours at compile time.
    return "zarnkevot " ZK_VERSION "\n";
}

}  // namespace zk
