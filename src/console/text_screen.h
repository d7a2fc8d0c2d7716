#pragma once

// The text screen: modes, the cursor and its printing rules, colours and pages. Every routine
// that fails raises RuntimeError 5, as the PC's illegal function call.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "console/platform.h"

namespace zk {

enum class Separator : uint8_t { Newline, Semicolon, Comma };

void setScreenMode(Console& console, ScreenMode mode);
void clearScreen(Console& console);
void locate(Console& console, std::optional<int16_t> row, std::optional<int16_t> column = {});
void setColor(Console& console, int16_t text, std::optional<int16_t> background = {});
void printItem(Console& console, std::string_view text, Separator separator);
void printItem(Console& console, int16_t value, Separator separator);
// A character is a text of one, never the number of its code (a 'x' would print " 120 "):
// pass it as std::string(1, ch). Other integers still take the 16-bit form.
template <typename Character>
requires std::same_as<Character, char>
void printItem(Console& console, Character ch, Separator separator) = delete;
// printItem of a text with the newline separator; most screens are columns of these.
void printLine(Console& console, std::string_view text);
void printLines(Console& console, std::initializer_list<std::string_view> texts);
void tabTo(Console& console, int16_t n);
void copyPage(Console& console, int16_t source, int16_t destination);
// The most of the grid the screen about to be drawn can fill (each screen's own constant),
// so that a display too small asks for that from the start and not as the text grows.
void setScreenReach(Console& console, ScreenReach reach);

}  // namespace zk
