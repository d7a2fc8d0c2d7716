/*
 * Flattens a DisplayImage into the fixed words and bytes of a WebFrame. encodeFrame fills in the
 * mode, size and cells, then encodeMark adds the edit mark; neither touches the sequence, so the
 * caller must hold it odd meanwhile.
 */
#include "platform/web/frame_image.h"

#include <algorithm>
#include <cstddef>

#include "console/cell_look.h"

namespace zk {

namespace {

int32_t modeNumber(ScreenMode mode) {
    switch (mode) {
        case ScreenMode::GameMode:
            return WebFrame::GameMode;
        case ScreenMode::HelpMode:
            return WebFrame::HelpMode;
        case ScreenMode::Startup:
            break;
    }
    return WebFrame::NoMode;
}

void encodeMark(const DisplayImage& image, WebFrame& frame) {
    // Cleared first, so each early return leaves no mark; the other mark fields then keep stale
    // values.
    frame.markShape = 0;
    if (!image.mark || image.cells == nullptr) {
        return;
    }
    const EditMark& mark = *image.mark;
    if (mark.row < 1 || mark.row > image.height || mark.column < 1 || mark.column > image.width) {
        return;  // the pending column: nothing of the mark is on the grid
    }
    // The mark counts from 1, cellLook from 0.
    const CellLook look = cellLook(image, mark.row - 1, mark.column - 1, true);
    frame.markShape = look.underline ? 2 : 1;
    frame.markRow = mark.row;
    frame.markColumn = mark.column;
    frame.markGlyphColor = look.fg;
    frame.markCellColor = look.bg;
    frame.markGlyph = look.ch;
}

}  // namespace

void encodeFrame(const DisplayImage& image, WebFrame& frame) {
    frame.mode = modeNumber(image.mode);
    frame.width = image.width;
    frame.height = image.height;
    frame.background = image.background & 15u;
    // The smallest bound wins: 40 x 25 gives at most 1000 cells, and a negative product gives 0.
    const std::size_t count =
        image.cells == nullptr
            ? 0
            : std::min({image.cells->size(), WebFrame::maxCells,
                        static_cast<std::size_t>(std::max(0, image.width * image.height))});
    for (std::size_t i = 0; i < count; ++i) {
        const Cell& cell = (*image.cells)[i];
        frame.cells[2 * i] = cell.blank ? 32 : cell.ch;
        // A blank cell of colour 7 becomes 0x87.
        frame.cells[2 * i + 1] =
            static_cast<uint8_t>((cell.color & 15u) | (cell.blank ? webBlankBit : 0u));
    }
    // Old cells stay in the array, so the size must disown them.
    if (count == 0) {
        frame.width = 0;
        frame.height = 0;
    }
    encodeMark(image, frame);
}

}  // namespace zk
