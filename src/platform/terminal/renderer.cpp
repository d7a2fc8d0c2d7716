#include "platform/terminal/renderer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/terminal/escape_sequences.h"
#include "platform/terminal/glyphs.h"

namespace zk {

namespace {

bool drawable(const DisplayImage& image) {
    return image.cells != nullptr && image.width > 0 && image.height > 0 &&
           image.cells->size() == static_cast<std::size_t>(image.width * image.height);
}

// One frame's drawing of changed cells, keeping track of the pen and the cursor as it goes:
// wanted holds the frame's cells, width * height as shown.cells, of which drawnColumns fit in
// a terminal of columns.
struct Frame {
    std::string& out;
    ShownScreen& shown;
    const TerminalTraits& traits;
    GridOrigin origin;
    int columns;
    const std::vector<CellLook>& wanted;
    int width;
    int drawnColumns;
};

const CellLook& wantedAt(const Frame& f, int row, int column) {
    return f.wanted[static_cast<std::size_t>(row * f.width + column)];
}

// Whether terminal columns [first, end) of the 1-based row hold, as shown and as about to be
// drawn, only glyphs known to be one column wide.
bool crossable(const Frame& f, int row, int first, int end) {
    for (int t = first; t < end; ++t) {
        const int g = t - f.origin.column - 1;
        if (g < 0 || g >= f.drawnColumns) {
            continue;
        }
        const auto i = static_cast<std::size_t>((row - f.origin.row - 1) * f.width + g);
        if (!knownOneColumn(f.shown.cells[i].ch, f.traits.utf8) ||
            !knownOneColumn(f.wanted[i].ch, f.traits.utf8)) {
            return false;
        }
    }
    return true;
}

std::string moveFor(const Frame& f, int row, int column) {
    return moveBetween(f.shown.cursor, row, column,
                       [&f](int r, int first, int end) { return crossable(f, r, first, end); });
}

void moveTo(Frame& f, int row, int column) {
    f.out += moveFor(f, row, column);
    f.shown.cursor = {row, column};
}

void put(Frame& f, const CellLook& look) {
    f.out += penChange(f.shown.pen, look, f.traits.depth);
    f.out += glyphBytes(look.ch, f.traits.utf8);
    // Past a glyph that may be two columns wide, or after the last column (where the cursor
    // waits to wrap), where the cursor is is left unknown.
    Cursor& cursor = f.shown.cursor;
    if (cursor.row != 0 && knownOneColumn(look.ch, f.traits.utf8) && cursor.column < f.columns) {
        ++cursor.column;
    } else {
        cursor = {};
    }
}

// Whether the cell, unchanged, can be written again in the pen as it is.
bool rewritable(const Frame& f, const CellLook& look) {
    const Pen& pen = f.shown.pen;
    if (!knownOneColumn(look.ch, f.traits.utf8) || pen.attributes != attributesOf(look)) {
        return false;
    }
    return f.traits.depth == ColorDepth::None ||
           (pen.bg == look.bg && (plainBlank(look) || pen.fg == look.fg));
}

// Writes again the grid cells from the cursor up to terminal column c of its row, when that
// takes no more bytes than a move of moveSize and each of them can be.
bool rewriteUpTo(Frame& f, int gridRow, int r, int c, std::size_t moveSize) {
    const Cursor at = f.shown.cursor;
    if (at.row != r || at.column > c || c - at.column > static_cast<int>(moveSize) ||
        at.column <= f.origin.column) {
        return false;
    }
    const auto first =
        static_cast<std::size_t>(gridRow * f.width + at.column - f.origin.column - 1);
    const auto count = static_cast<std::size_t>(c - at.column);
    const auto begin = f.wanted.begin() + static_cast<std::ptrdiff_t>(first);
    if (!std::all_of(begin, begin + static_cast<std::ptrdiff_t>(count),
                     [&](const CellLook& look) { return rewritable(f, look); })) {
        return false;
    }
    for (std::size_t i = first; i < first + count; ++i) {
        put(f, f.wanted[i]);
    }
    return true;
}

// Reaches the cell at (row, column) of the grid, rewriting the cells on the way when that is
// cheaper than a move.
void reach(Frame& f, int row, int column) {
    const int r = f.origin.row + row + 1;
    const int c = f.origin.column + column + 1;
    const std::string move = moveFor(f, r, c);
    if (rewriteUpTo(f, row, r, c, move.size())) {
        return;
    }
    f.out += move;
    f.shown.cursor = {r, c};
}

// The end of the run of cells like the one at column, up to end.
int runEnd(const Frame& f, int row, int column, int end) {
    int next = column + 1;
    while (next < end && wantedAt(f, row, next) == wantedAt(f, row, column)) {
        ++next;
    }
    return next;
}

// Erases the blanks [column, next) of the row in their colour, and moves on past them when
// the stretch goes on to end, if that takes fewer bytes than writing them.
bool eraseRun(Frame& f, int row, int column, int next, int end) {
    const int count = next - column;
    const int r = f.origin.row + row + 1;
    const int c = f.origin.column + column + 1;
    const bool toLineEnd = f.origin.column + next == f.columns;
    const std::string erase = toLineEnd ? std::string(eraseToLineEnd) : csi(count, 'X');
    const std::size_t arrive = f.shown.cursor.row == 0 ? cursorTo(r, c).size() : 0;
    const std::size_t onwards = next < end ? csi(count, 'C').size() : 0;
    if (arrive + erase.size() + onwards >= static_cast<std::size_t>(count)) {
        return false;
    }
    if (f.shown.cursor.row == 0) {
        moveTo(f, r, c);
    }
    f.out += penChange(f.shown.pen, wantedAt(f, row, column), f.traits.depth);
    f.out += erase;
    if (next < end) {
        moveTo(f, r, c + count);
    }
    return true;
}

void putAt(Frame& f, int row, int column) {
    if (f.shown.cursor.row == 0) {  // the glyph before may have been two columns
        moveTo(f, f.origin.row + row + 1, f.origin.column + column + 1);
    }
    put(f, wantedAt(f, row, column));
}

// Writes the changed cells [first, end) of a grid row; runs of blanks are erased in their
// colour (ECH, or EL at the terminal's right edge) where that takes fewer bytes.
void drawStretch(Frame& f, int row, int first, int end) {
    reach(f, row, first);
    int column = first;
    while (column < end) {
        int next = column + 1;
        if (plainBlank(wantedAt(f, row, column)) && f.traits.backgroundErase) {
            next = runEnd(f, row, column, end);
            if (eraseRun(f, row, column, next, end)) {
                column = next;
                continue;
            }
        }
        for (; column < next; ++column) {
            putAt(f, row, column);
        }
    }
}

// Draws each run of changed cells of grid row r and takes it as shown.
void drawChangedRow(Frame& f, int r) {
    const int width = f.width;
    std::vector<CellLook>& shownCells = f.shown.cells;
    const auto changed = [&](int c) {
        const auto i = static_cast<std::size_t>(r * width + c);
        return shownCells[i] != f.wanted[i];
    };
    for (int c = 0; c < f.drawnColumns; ++c) {
        if (!changed(c)) {
            continue;
        }
        int end = c + 1;
        while (end < f.drawnColumns && changed(end)) {
            ++end;
        }
        drawStretch(f, r, c, end);
        std::copy(f.wanted.begin() + r * width + c, f.wanted.begin() + r * width + end,
                  shownCells.begin() + r * width + c);
        c = end;
    }
}

// The looks of the cells that fit in the terminal; those cut off stay as default-made.
std::vector<CellLook> wantedCells(const DisplayImage& image, int drawnRows, int drawnColumns,
                                  bool colour) {
    std::vector<CellLook> wanted(static_cast<std::size_t>(image.width * image.height));
    for (int r = 0; r < drawnRows; ++r) {
        for (int c = 0; c < drawnColumns; ++c) {
            wanted[static_cast<std::size_t>(r * image.width + c)] = cellLook(image, r, c, colour);
        }
    }
    return wanted;
}

// The bytes that bring the grid on the terminal to the image, unframed.
std::string gridChanges(ShownScreen& shown, const DisplayImage& image, int columns, int rows,
                        const TerminalTraits& traits, bool resized) {
    const bool colour = traits.depth != ColorDepth::None;
    const auto cellCount = static_cast<std::size_t>(image.width * image.height);
    std::string body;
    if (resized || !shown.notice.empty() || shown.cells.size() != cellCount) {
        // Cleared, the terminal shows nothing known, so that every cell is drawn.
        body += sgrReset;
        body += eraseDisplay;
        forgetCells(shown, cellCount, colour);
    }
    const GridOrigin origin = gridOrigin(image.width, image.height, columns, rows);
    const int drawnRows = std::min<int>(image.height, rows - origin.row);
    const int drawnColumns = std::min<int>(image.width, columns - origin.column);
    const std::vector<CellLook> wanted = wantedCells(image, drawnRows, drawnColumns, colour);
    Frame frame{body, shown, traits, origin, columns, wanted, image.width, drawnColumns};
    for (int r = 0; r < drawnRows; ++r) {
        drawChangedRow(frame, r);
    }
    recordSize(shown, image, columns, rows);
    shown.background = image.background;
    return body;
}

}  // namespace

std::string renderFrame(ShownScreen& shown, const DisplayImage& image, int columns, int rows,
                        const TerminalTraits& traits) {
    if (!drawable(image)) {
        return {};
    }
    const bool colour = traits.depth != ColorDepth::None;
    const bool resized = sizeChanged(shown, image, columns, rows);
    if (std::optional<std::string> notice =
            noticeFrame(shown, image, columns, rows, colour, resized)) {
        return *notice;
    }
    return synchronized(gridChanges(shown, image, columns, rows, traits, resized));
}

}  // namespace zk
