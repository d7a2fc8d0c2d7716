/*
 * Puts characters into page 0 at the cursor and keeps row and column in the Console record, ending
 * a full row only when another character comes.
 */
#include "console/cursor.h"

#include <algorithm>

namespace zk {

void printChar(Console& console, uint8_t ch) {
    if (console.column > console.width) {
        endLine(console);
    }
    cellAt(console, console.row, console.column) = Cell{ch, console.textColor, false};
    ++console.column;
    console.pageChanged = true;
}

void printChars(Console& console, std::string_view text) {
    for (const char ch : text) {
        printChar(console, static_cast<uint8_t>(ch));
    }
}

bool endLine(Console& console) {
    const int h = console.height;
    console.column = 1;
    if (console.row < h - 1) {
        ++console.row;
        return false;
    }
    // Rows 2 to H - 1 move up one; row H stays where it is, outside the scroll region.
    auto& page = console.pages[0];
    const auto w = static_cast<std::ptrdiff_t>(console.width);
    // With 80 columns and 25 rows, cells 80 to 1919 move to 0 to 1839, and cells 1840 to 1919, row
    // 24, each become a default Cell.
    std::copy(page.begin() + w, page.begin() + (h - 1) * w, page.begin());
    std::fill(page.begin() + (h - 2) * w, page.begin() + (h - 1) * w, Cell{});
    console.row = static_cast<int16_t>(h - 1);
    console.pageChanged = true;
    return true;
}

}  // namespace zk
