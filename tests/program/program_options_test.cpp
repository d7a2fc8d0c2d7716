/*
 * Runs tables of command lines through parseArguments and compares the returned options with what
 * each row expects. The first table covers the action, the record path and the error text, the
 * second the computer's sides and strength, and a last test looks at the help and version texts.
 * In both tables an empty expected error start marks a command line that must be accepted. Each
 * row is parsed by its own call, so their order doesn't matter and a new case is one more row.
 */
#include "program_options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace zk {
namespace {

TEST(ProgramOptions, CommandLines) {
    using enum ProgramAction;
    struct Case {
        std::vector<std::string_view> arguments;
        ProgramAction action;
        // Compared in every row, refused ones included, so a usage error must come back with an
        // empty path.
        std::string recordPath;
        std::string_view errorStart;  // the usage line begins so
    };
    // The rows also fix precedence: help beats version in either spelling, a usage error beats
    // both, and the last --record wins, so "a" then "b" gives "b".
    const std::vector<Case> cases{
        {{}, Play, "", ""},
        {{"--help"}, Help, "", ""},
        {{"--version"}, Version, "", ""},
        {{"--version", "--help"}, Help, "", ""},
        {{"--record", "bout.cast"}, Play, "bout.cast", ""},
        {{"--record=bout.cast"}, Play, "bout.cast", ""},
        {{"--record", "a", "--record", "b"}, Play, "b", ""},
        // A name that looks like an option is still the name: it follows --record.
        {{"--record", "--help"}, Play, "--help", ""},
        {{"--record", "bout.cast", "--version"}, Version, "", ""},
        {{"--record"}, UsageError, "", "zarnkevot: missing file name after '--record'"},
        {{"--record="}, UsageError, "", "zarnkevot: empty file name for '--record'"},
        {{"--record", ""}, UsageError, "", "zarnkevot: empty file name for '--record'"},
        {{"--colour"}, UsageError, "", "zarnkevot: unknown option '--colour'"},
        {{"-h"}, Help, "", ""},
        {{"-V"}, Version, "", ""},
        {{"-V", "-h"}, Help, "", ""},
        {{"-v"}, UsageError, "", "zarnkevot: unknown option '-v'"},
        {{"-hV"}, UsageError, "", "zarnkevot: unknown option '-hV'"},
        {{"--recordx"}, UsageError, "", "zarnkevot: unknown option '--recordx'"},
        {{"SAVE1"}, UsageError, "", "zarnkevot: unexpected argument 'SAVE1'"},
        // A mistake anywhere is reported, even after --help.
        {{"--help", "--bogus"}, UsageError, "", "zarnkevot: unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string_view a : c.arguments) {
            // The blank after each argument keeps an empty one visible: "--record" alone gives one
            // trailing blank, "--record" with "" gives two.
            line.append(a).append(" ");
        }
        // Stays in force to the end of the iteration, so a failure in any check below names its
        // command line.
        SCOPED_TRACE(line);
        const ProgramOptions options = parseArguments(c.arguments);
        EXPECT_EQ(options.action, c.action);
        EXPECT_EQ(options.recordPath, c.recordPath);
        EXPECT_TRUE(options.error.starts_with(c.errorStart)) << options.error;
        if (c.action == UsageError) {
            // The reason and the usage text must share a single line, so a newline anywhere in the
            // error fails the row.
            EXPECT_EQ(options.error.find('\n'), std::string::npos) << "one line";
            EXPECT_NE(options.error.find("usage: zarnkevot"), std::string::npos);
        } else {
            // Needed because every string starts with the empty string, so the check above passes
            // here whatever the error holds.
            EXPECT_EQ(options.error, "");
        }
    }
}

// Which players the computer plays and how well: player 2 and medium unless told otherwise.
TEST(ProgramOptions, ComputerPlayers) {
    struct Case {
        std::vector<std::string_view> arguments;
        // Player 1's side comes first: "--computer 1" gives {true, false}.
        ComputerSides computer;
        std::string strength;
        std::string_view errorStart;
    };
    // Sides add up instead of replacing each other: in "--computer --computer 1" the first has no
    // number after it and takes side 2, the second adds side 1, so both are set.
    const std::vector<Case> cases{
        {{}, {false, false}, "medium", ""},
        {{"--computer"}, {false, true}, "medium", ""},
        {{"--computer", "1"}, {true, false}, "medium", ""},
        {{"--computer=1", "--computer", "2"}, {true, true}, "medium", ""},
        {{"--computer", "--computer", "1"}, {true, true}, "medium", ""},
        {{"--computer", "--strength", "weak"}, {false, true}, "weak", ""},
        {{"--strength=strong", "--computer=2"}, {false, true}, "strong", ""},
        {{"--computer", "--strength", "hardest"}, {false, true}, "hardest", ""},
        // A number right after --computer is its side, which must be 1 or 2; anything else
        // is an argument of its own.
        {{"--computer", "3"}, {}, "", "zarnkevot: the computer's side must be 1 or 2, not '3'"},
        {{"--computer", "0"}, {}, "", "zarnkevot: the computer's side must be 1 or 2, not '0'"},
        {{"--computer=3"}, {}, "", "zarnkevot: the computer's side must be 1 or 2, not '3'"},
        {{"--computer", "x"}, {}, "", "zarnkevot: unexpected argument 'x'"},
        {{"--computer", "--strength"}, {}, "", "zarnkevot: missing strength after"},
        {{"--computer", "--strength", "hard"}, {}, "", "zarnkevot: unknown strength 'hard'"},
        {{"--strength", "weak"}, {}, "", "zarnkevot: no --computer for '--strength'"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string_view a : c.arguments) {
            line.append(a).append(" ");
        }
        SCOPED_TRACE(line);
        const ProgramOptions options = parseArguments(c.arguments);
        EXPECT_TRUE(options.error.starts_with(c.errorStart)) << options.error;
        // Refused rows are checked for error and action only; their {} and "" for sides and
        // strength are never compared.
        if (c.errorStart.empty()) {
            EXPECT_EQ(options.action, ProgramAction::Play);
            EXPECT_EQ(options.computer, c.computer);
            EXPECT_EQ(nameOf(options.strength), c.strength);
        } else {
            EXPECT_EQ(options.action, ProgramAction::UsageError);
        }
    }
}

TEST(ProgramOptions, HelpNamesEveryKeyAndVersionTheGame) {
    const std::string help = helpText();
    // The blanks around single keys keep a letter inside a word from matching.
    for (const std::string_view key :
         {"a  d", "4  6", " w ", " 8", " s ", " 5", " q ", " 7", " e ", " 9", " x ", " 2",
          "p pauses", "--record FILE", "--computer [1|2]", "--computer 1 --computer 2",
          "scripts/play.sh --computer 2", "weak, medium", "strong", "hardest"}) {
        EXPECT_NE(help.find(key), std::string::npos) << key;
    }
    EXPECT_EQ(versionText(), "zarnkevot 3.00\n");
}

}  // namespace
}  // namespace zk
