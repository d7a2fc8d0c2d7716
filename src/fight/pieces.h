#pragma once

// The drawing steps every figure is made of: a located print, and a print that goes on where
// the previous one left the cursor.

#include <string_view>

#include "console/console.h"

namespace zk {

inline void piece(Console& console, int row, int column, std::string_view text,
                  Separator separator) {
    locate(console, static_cast<int16_t>(row), static_cast<int16_t>(column));
    printItem(console, text, separator);
}

inline void then(Console& console, std::string_view text, Separator separator) {
    printItem(console, text, separator);
}

// A piece whose start may lie left of column 1: the part on the screen is drawn from
// column 1 and the cursor ends where the whole text would have left it, so the prints that
// follow land in their usual cells. A piece with nothing on the screen is located as usual
// (and so refused like any other column off the screen).
inline void pieceFromLeftEdge(Console& console, int row, int column, std::string_view text,
                              Separator separator) {
    const int hidden = 1 - column;
    if (hidden <= 0 || static_cast<std::size_t>(hidden) >= text.size()) {
        piece(console, row, column, text, separator);
        return;
    }
    piece(console, row, 1, text.substr(static_cast<std::size_t>(hidden)), separator);
}

}  // namespace zk
