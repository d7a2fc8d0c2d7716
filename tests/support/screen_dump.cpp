/*
 * Turns a console page or a presented image into rows of text that tests can compare. Either
 * source is wrapped in a Grid, and rowsOf() walks it with a function that gives the text of one
 * cell. joinRows() then makes one string of the rows.
 */
#include "support/screen_dump.h"

namespace zk {

namespace {

struct Grid {
    // Refers to the caller's cells without copying them, so a Grid must not outlive its console or
    // image.
    const std::vector<Cell>& cells;
    int width;
    int height;
};

Grid gridOf(const Console& console, int page) {
    // at() makes a page number out of range throw instead of reading past the pages.
    return Grid{console.pages.at(static_cast<std::size_t>(page)), console.width, console.height};
}

bool showsBackgroundOnly(const Cell& cell) {
    return cell.blank || cell.ch == ' ';
}

template <typename CellText>
std::vector<std::string> rowsOf(const Grid& grid, const std::string& blank, CellText cellText) {
    std::vector<std::string> rows;
    for (int r = 0; r < grid.height; ++r) {
        std::string row;
        // The row's length in bytes up to its last piece that is not blank; bytes, since a UTF-8
        // glyph may take several. For A, blank, B, blank it ends at 3, so the inner gap stays and
        // the tail goes. A printed space equals the blank piece in text rows and is trimmed too.
        std::size_t kept = 0;
        for (int c = 0; c < grid.width; ++c) {
            const Cell& cell = grid.cells[static_cast<std::size_t>(r * grid.width + c)];
            const std::string piece = cell.blank ? blank : cellText(cell);
            row += piece;
            if (piece != blank) {
                kept = row.size();
            }
        }
        row.resize(kept);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> glyphRows(const Grid& grid) {
    return rowsOf(grid, " ", [](const Cell& cell) { return cp437ToUtf8(cell.ch); });
}

std::string colorDigit(const Cell& cell) {
    if (showsBackgroundOnly(cell)) {
        return ".";
    }
    return std::string(1, "0123456789ABCDEF"[cell.color & 0x0F]);
}

}  // namespace

std::vector<std::string> textRows(const Console& console, int page) {
    return rowsOf(gridOf(console, page), " ",
                  [](const Cell& cell) { return std::string(1, static_cast<char>(cell.ch)); });
}

std::vector<std::string> colorRows(const Console& console, int page) {
    return rowsOf(gridOf(console, page), ".", colorDigit);
}

std::string joinRows(const std::vector<std::string>& rows) {
    std::size_t used = rows.size();
    // Stops at the last row with text, so empty rows above it are kept; a wholly blank page gives
    // just "\n".
    while (used > 0 && rows[used - 1].empty()) {
        --used;
    }
    std::string text = "\n";
    for (std::size_t i = 0; i < used; ++i) {
        text += rows[i];
        text += '\n';
    }
    return text;
}

std::string screenDump(const Console& console, int page) {
    return joinRows(glyphRows(gridOf(console, page)));
}

std::string screenDump(const PresentedImage& image) {
    return joinRows(glyphRows(Grid{image.cells, image.width, image.height}));
}

std::string colorDump(const Console& console, int page) {
    // The newline that joinRows() starts with ends the background line.
    return "\nbackground " + std::to_string(console.background) +
           joinRows(colorRows(console, page));
}

ConsoleState stateOf(const Console& console) {
    // Filled by position, so the order must follow the fields of ConsoleState.
    return ConsoleState{console.mode,     console.width,       console.height,     console.row,
                        console.column,   console.textColor,   console.background, console.pages,
                        console.editMark, console.pageChanged, console.randomState};
}

}  // namespace zk
