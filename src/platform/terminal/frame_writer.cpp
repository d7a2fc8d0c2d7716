#include "platform/terminal/frame_writer.h"

#include <algorithm>

#include "platform/terminal/cursor_moves.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/terminal_pen.h"

namespace zk {

namespace {

const CellLook& wantedAt(const FrameWriter& w, int row, int column) {
    return w.wanted[static_cast<std::size_t>(row * w.width + column)];
}

std::string moveFor(const FrameWriter& w, int row, int column) {
    const CrossedCells cells{w.shown.cells, w.wanted,       w.origin,
                             w.width,       w.drawnColumns, w.traits.utf8};
    return moveBetween(w.shown.cursor, row, column, cells);
}

void moveTo(FrameWriter& w, int row, int column) {
    w.out += moveFor(w, row, column);
    w.shown.cursor = {row, column};
}

void put(FrameWriter& w, const CellLook& look) {
    w.out += penChange(w.shown.pen, look, w.traits.depth);
    w.out += glyphBytes(look.ch, w.traits.utf8);
    // Past a glyph that may be two columns wide, or after the last column (where the cursor
    // waits to wrap), where the cursor is is left unknown.
    Cursor& cursor = w.shown.cursor;
    if (cursor.row != 0 && knownOneColumn(look.ch, w.traits.utf8) && cursor.column < w.columns) {
        ++cursor.column;
    } else {
        cursor = {};
    }
}

// Whether the cell, unchanged, can be written again in the pen as it is.
bool rewritable(const FrameWriter& w, const CellLook& look) {
    const Pen& pen = w.shown.pen;
    if (!knownOneColumn(look.ch, w.traits.utf8) || pen.attributes != attributesOf(look)) {
        return false;
    }
    return w.traits.depth == ColorDepth::None ||
           (pen.bg == look.bg && (plainBlank(look) || pen.fg == look.fg));
}

// Writes again the grid cells from the cursor up to terminal column c of its row, when that
// takes no more bytes than a move of moveSize and each of them can be.
bool rewriteUpTo(FrameWriter& w, int gridRow, int r, int c, std::size_t moveSize) {
    const Cursor at = w.shown.cursor;
    if (at.row != r || at.column > c || c - at.column > static_cast<int>(moveSize) ||
        at.column <= w.origin.column) {
        return false;
    }
    const auto first =
        static_cast<std::size_t>(gridRow * w.width + at.column - w.origin.column - 1);
    const auto count = static_cast<std::size_t>(c - at.column);
    const auto begin = w.wanted.begin() + static_cast<std::ptrdiff_t>(first);
    if (!std::all_of(begin, begin + static_cast<std::ptrdiff_t>(count),
                     [&](const CellLook& look) { return rewritable(w, look); })) {
        return false;
    }
    for (std::size_t i = first; i < first + count; ++i) {
        put(w, w.wanted[i]);
    }
    return true;
}

// Reaches the cell at (row, column) of the grid, rewriting the cells on the way when that is
// cheaper than a move.
void reach(FrameWriter& w, int row, int column) {
    const int r = w.origin.row + row + 1;
    const int c = w.origin.column + column + 1;
    const std::string move = moveFor(w, r, c);
    if (rewriteUpTo(w, row, r, c, move.size())) {
        return;
    }
    w.out += move;
    w.shown.cursor = {r, c};
}

// The end of the run of cells like the one at column, up to end.
int runEnd(const FrameWriter& w, int row, int column, int end) {
    int next = column + 1;
    while (next < end && wantedAt(w, row, next) == wantedAt(w, row, column)) {
        ++next;
    }
    return next;
}

// Erases the blanks [column, next) of the row in their colour, and moves on past them when
// the stretch goes on to end, if that takes fewer bytes than writing them.
bool eraseRun(FrameWriter& w, int row, int column, int next, int end) {
    const int count = next - column;
    const int r = w.origin.row + row + 1;
    const int c = w.origin.column + column + 1;
    const bool toLineEnd = w.origin.column + next == w.columns;
    const std::string erase = toLineEnd ? std::string("\x1b[K") : csi(count, 'X');
    const std::size_t arrive = w.shown.cursor.row == 0 ? cursorTo(r, c).size() : 0;
    const std::size_t onwards = next < end ? csi(count, 'C').size() : 0;
    if (arrive + erase.size() + onwards >= static_cast<std::size_t>(count)) {
        return false;
    }
    if (w.shown.cursor.row == 0) {
        moveTo(w, r, c);
    }
    w.out += penChange(w.shown.pen, wantedAt(w, row, column), w.traits.depth);
    w.out += erase;
    if (next < end) {
        moveTo(w, r, c + count);
    }
    return true;
}

void putAt(FrameWriter& w, int row, int column) {
    if (w.shown.cursor.row == 0) {  // the glyph before may have been two columns
        moveTo(w, w.origin.row + row + 1, w.origin.column + column + 1);
    }
    put(w, wantedAt(w, row, column));
}

}  // namespace

void drawStretch(FrameWriter& writer, int row, int first, int end) {
    reach(writer, row, first);
    int column = first;
    while (column < end) {
        int next = column + 1;
        if (plainBlank(wantedAt(writer, row, column)) && writer.traits.backgroundErase) {
            next = runEnd(writer, row, column, end);
            if (eraseRun(writer, row, column, next, end)) {
                column = next;
                continue;
            }
        }
        for (; column < next; ++column) {
            putAt(writer, row, column);
        }
    }
}

}  // namespace zk
