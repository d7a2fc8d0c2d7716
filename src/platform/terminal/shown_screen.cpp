/*
 * Keeps the record of what the terminal shows: the sizes a picture was drawn for, to compare with
 * the next frame's, and the cells, pen and cursor assumed after a clear.
 */
#include "platform/terminal/shown_screen.h"

namespace zk {

int attributesOf(const CellLook& look) {
    return (look.underline ? 1 : 0) | (look.reverse ? 2 : 0);
}

bool plainBlank(const CellLook& look) {
    return look.ch == ' ' && !look.underline && !look.reverse;
}

bool sizeChanged(const ShownScreen& shown, const DisplayImage& image, int columns, int rows) {
    return shown.columns != columns || shown.rows != rows || shown.width != image.width ||
           shown.height != image.height;
}

void recordSize(ShownScreen& shown, const DisplayImage& image, int columns, int rows) {
    shown.columns = columns;
    shown.rows = rows;
    shown.width = image.width;
    shown.height = image.height;
}

void forgetCells(ShownScreen& shown, std::size_t cellCount, bool colour) {
    // Both colours are unknown, but the attributes are taken to be off: 0, not -1.
    shown.pen = Pen{-1, -1, 0};
    shown.cursor = {};
    shown.cells.assign(cellCount, colour ? CellLook{' ', 255, 255, false, false} : CellLook{});
    shown.notice.clear();
}

GridOrigin gridOrigin(int16_t width, int16_t height, int columns, int rows) {
    // An odd spare cell goes right or below: 80 columns in 133 leave 53, so the grid starts at
    // column 26.
    return {rows >= height ? (rows - height) / 2 : 0, columns >= width ? (columns - width) / 2 : 0};
}

}  // namespace zk
