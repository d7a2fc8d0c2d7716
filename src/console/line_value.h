#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zk {

// Turns a typed line into its value: leading spaces skipped; a quoted value runs to the next
// double quote (or the end) and may hold commas; otherwise the value runs to the end with
// trailing spaces removed. Empty when the line must be typed again ("Redo from start"):
// an unquoted comma, or anything but spaces after a closing quote.
std::optional<std::string> parseLineValue(std::string_view line);

}  // namespace zk
