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
        std::string recordPath;
        std::string_view errorStart;  // the usage line begins so
    };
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
            line.append(a).append(" ");
        }
        SCOPED_TRACE(line);
        const ProgramOptions options = parseArguments(c.arguments);
        EXPECT_EQ(options.action, c.action);
        EXPECT_EQ(options.recordPath, c.recordPath);
        EXPECT_TRUE(options.error.starts_with(c.errorStart)) << options.error;
        if (c.action == UsageError) {
            EXPECT_EQ(options.error.find('\n'), std::string::npos) << "one line";
            EXPECT_NE(options.error.find("usage: zarnkevot"), std::string::npos);
        } else {
            EXPECT_EQ(options.error, "");
        }
    }
}

TEST(ProgramOptions, HelpNamesEveryKeyAndVersionTheGame) {
    const std::string help = helpText();
    for (const std::string_view key : {"a  d", "4  6", " w ", " 8", " s ", " 5", " q ", " 7", " e ",
                                       " 9", " x ", " 2", "p pauses", "--record FILE"}) {
        EXPECT_NE(help.find(key), std::string::npos) << key;
    }
    EXPECT_EQ(versionText(), "zarnkevot 3.00\n");
}

}  // namespace
}  // namespace zk
