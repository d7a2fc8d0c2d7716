#pragma once

// The two cursor moves every output of the console is made of: the screen routines and the
// line editor's echo share them, so both wrap and scroll by the same rules.

#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace zk {

// Draws one character at the cursor in the text colour, ending the line first when the
// cursor waits in the pending column; the column then moves on (possibly to the pending one).
void printChar(Console& console, uint8_t ch);

// printChar for each character in turn: wraps at the right edge, without the item-fit rule.
void printChars(Console& console, std::string_view text);

// Next row, column 1; on the last two rows the scroll region (rows 1 to H - 1) moves up
// instead and the cursor lands on row H - 1. Returns whether it scrolled.
bool endLine(Console& console);

inline Cell& cellAt(Console& console, int row, int column) {
    return console.pages[0][static_cast<std::size_t>((row - 1) * console.width + (column - 1))];
}

}  // namespace zk
