#pragma once

// How one cell of the shown page looks on a display that has character cells rather than
// the PC's pixels: the edit mark resolved as the PC's exclusive-or would show it, and a full
// block as a cell of its colour. Shared by every platform that draws cells (the terminal, a
// web page); no display code in it.

#include <cstdint>

#include "console/platform.h"

namespace zk {

struct CellLook {
    uint8_t ch = ' ';  // code page 437 code of the glyph; ' ' draws only the cell's colour
    uint8_t fg = 0;    // PC colour of the glyph; for a plain blank it equals bg
    uint8_t bg = 0;    // PC colour of the whole cell
    bool underline = false;
    bool reverse = false;  // only without colour: glyph and cell swap the display's own colours

    friend bool operator==(const CellLook&, const CellLook&) = default;
};

// The look of the 0-based cell (row, column) of image. With colour, a full block (219)
// becomes a blank of its colour, and the mark in colour c is the exclusive-or: overwrite
// turns a blank into a cell of colour c and a character of colour L into L XOR c (0: the
// background colour) on colour c; insert draws its lower half block (220) on a blank and
// underlines a character, drawn in c. Without colour, glyphs stay (219 and 220 included),
// fg and bg are meaningless, and the mark shows a character in reverse video (overwrite) or
// underlined (insert).
CellLook cellLook(const DisplayImage& image, int row, int column, bool colour);

}  // namespace zk
