#pragma once

// The drawing steps every figure is made of, and figures as tables of them: each piece is
// placed relative to its fighter's column, so one table serves at any column.

#include <cstdint>
#include <span>
#include <string_view>

#include "console/console.h"
#include "console/text_screen.h"

namespace zk {

// A located print at an absolute cell.
inline void piece(Console& console, int row, int column, std::string_view text,
                  Separator separator) {
    locate(console, static_cast<int16_t>(row), static_cast<int16_t>(column));
    printItem(console, text, separator);
}

// Where a piece of a figure goes before it is printed.
enum class Place : uint8_t {
    At,                // located at its row and column
    FromLeftEdge,      // located, but a start left of column 1 shows the part on the screen
    Then,              // where the previous print left the cursor
    TabFromColumnOne,  // located at column 1 of its row, then tabbed to its column
    Tab,               // tabbed to its column on the cursor's row (tabs blank what they pass)
};

struct Piece {
    int16_t row = 0;     // unused by Then; for Tab, the row the cursor is on by then
    int16_t offset = 0;  // column relative to the fighter's; unused by Then
    std::string_view text;
    Separator separator = Separator::Newline;
    Place place = Place::At;
};

constexpr Piece at(int16_t row, int16_t offset, std::string_view text, Separator separator) {
    return {row, offset, text, separator, Place::At};
}

constexpr Piece fromLeftEdge(int16_t row, int16_t offset, std::string_view text,
                             Separator separator) {
    return {row, offset, text, separator, Place::FromLeftEdge};
}

constexpr Piece then(std::string_view text, Separator separator) {
    return {0, 0, text, separator, Place::Then};
}

constexpr Piece tabFromColumnOne(int16_t row, int16_t offset, std::string_view text,
                                 Separator separator) {
    return {row, offset, text, separator, Place::TabFromColumnOne};
}

constexpr Piece tab(int16_t row, int16_t offset, std::string_view text, Separator separator) {
    return {row, offset, text, separator, Place::Tab};
}

// Prints the pieces in order for a fighter standing at `column`; a later piece covers what
// an earlier one left in the same cell. A piece off the screen is refused as locate refuses
// it, except for the part of a FromLeftEdge piece that lies on the screen.
void drawPieces(Console& console, int16_t column, std::span<const Piece> pieces);

}  // namespace zk
