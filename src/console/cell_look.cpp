/*
 * Works out the character, colours and flags one screen cell is drawn with, laying the edit mark
 * over it where the image has one. cellLook first decides whether the cell is marked, then whether
 * colour is in use; without colour both colour fields stay 0 and the mark shows through glyphs and
 * flags alone.
 */
#include "console/cell_look.h"

namespace zk {

namespace {

constexpr uint8_t fullBlock = 219;
constexpr uint8_t lowerHalfBlock = 220;

bool showsNothing(const Cell& cell) {
    return cell.blank || cell.ch == 0 || cell.ch == ' ' || cell.ch == 255;
}

CellLook blankOf(uint8_t colour) {
    return {' ', colour, colour, false, false};
}

// A glyph of colour fg on the cell colour bg; a full block fills the cell, so it is a blank.
CellLook glyphOn(uint8_t ch, uint8_t fg, uint8_t bg, bool underline) {
    // An underlined full block stays a glyph, as a blank would lose the underline.
    if (ch == fullBlock && !underline) {
        return blankOf(fg);
    }
    return {ch, fg, bg, underline, false};
}

CellLook markedInColour(const Cell& cell, const EditMark& mark, uint8_t background) {
    const uint8_t c = mark.color & 15;
    if (showsNothing(cell)) {
        return mark.insertMode ? CellLook{lowerHalfBlock, c, background, false, false}
                               : blankOf(c == 0 ? background : c);
    }
    if (mark.insertMode) {
        return glyphOn(cell.ch, c, background, true);
    }
    // Attribute 0 is the background colour, on the cell the block's pixels turned to c.
    const auto xored = static_cast<uint8_t>((cell.color ^ c) & 15);
    // Colour 14 under a mark of 7 gives 14 ^ 7 = 9 on 7; colour 7 under the same mark gives 0, so
    // the glyph takes the background colour.
    return glyphOn(cell.ch, xored == 0 ? background : xored, c == 0 ? background : c, false);
}

CellLook markedWithoutColour(const Cell& cell, const EditMark& mark) {
    if (showsNothing(cell)) {
        return {mark.insertMode ? lowerHalfBlock : fullBlock, 0, 0, false, false};
    }
    return {cell.ch, 0, 0, mark.insertMode, !mark.insertMode};
}

}  // namespace

CellLook cellLook(const DisplayImage& image, int row, int column, bool colour) {
    const Cell& cell = (*image.cells)[static_cast<std::size_t>(row * image.width + column)];
    // The mark counts rows and columns from 1, the arguments from 0: a mark at 1, 1 is cell 0, 0.
    const bool marked =
        image.mark && image.mark->row - 1 == row && image.mark->column - 1 == column;
    if (marked) {
        return colour ? markedInColour(cell, *image.mark, image.background)
                      : markedWithoutColour(cell, *image.mark);
    }
    if (showsNothing(cell)) {
        return colour ? blankOf(image.background) : CellLook{};
    }
    return colour ? glyphOn(cell.ch, cell.color, image.background, false)
                  : CellLook{cell.ch, 0, 0, false, false};
}

}  // namespace zk
