#pragma once

// A line typed at the cursor with the PC's editing keys, asked again ("Redo from start")
// until its value can be read.

#include <string>
#include <string_view>

#include "console/console.h"

namespace zk {

std::string inputLine(Console& console, std::string_view prompt);

}  // namespace zk
