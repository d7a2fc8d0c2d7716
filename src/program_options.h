#pragma once

#include <span>
#include <string>
#include <string_view>

#include "computer/settings.h"

namespace zk {

enum class ProgramAction { Play, Help, Version, UsageError };

struct ProgramOptions {
    ProgramAction action = ProgramAction::Play;
    std::string recordPath;  // empty: no recording
    ComputerSides computer;  // which players the computer plays
    Strength strength = defaultStrength;
    std::string error;  // the one line to print for a usage error
};

// The command line after the program's name. Pure: it reads nothing and prints nothing.
ProgramOptions parseArguments(std::span<const std::string_view> arguments);

// What --help and --version print, each ending in a newline.
std::string helpText();
std::string versionText();

}  // namespace zk
