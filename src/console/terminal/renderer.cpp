#include "console/terminal/renderer.h"

#include <algorithm>
#include <array>

#include "console/terminal/glyphs.h"

namespace zk {

namespace {

constexpr std::string_view syncBegin = "\x1b[?2026h";
constexpr std::string_view syncEnd = "\x1b[?2026l";
constexpr std::string_view clearAll = "\x1b[0m\x1b[2J";

struct Rgb {
    int r, g, b;
};

// The PC text palette: levels 00, 55, AA, FF, with brown at AA5500.
constexpr std::array<Rgb, 16> pcPalette{{{0, 0, 0},
                                         {0, 0, 170},
                                         {0, 170, 0},
                                         {0, 170, 170},
                                         {170, 0, 0},
                                         {170, 0, 170},
                                         {170, 85, 0},
                                         {170, 170, 170},
                                         {85, 85, 85},
                                         {85, 85, 255},
                                         {85, 255, 85},
                                         {85, 255, 255},
                                         {255, 85, 85},
                                         {255, 85, 255},
                                         {255, 255, 85},
                                         {255, 255, 255}}};

// PC colour order is blue-green-red, ANSI red-green-blue.
constexpr std::array<int, 8> pcToAnsi{0, 4, 2, 6, 1, 5, 3, 7};

constexpr Rgb xtermColor(int index) {
    if (index >= 232) {
        const int v = 8 + 10 * (index - 232);
        return {v, v, v};
    }
    constexpr std::array<int, 6> levels{0, 95, 135, 175, 215, 255};
    const int i = index - 16;
    return {levels[static_cast<std::size_t>(i / 36)], levels[static_cast<std::size_t>(i / 6 % 6)],
            levels[static_cast<std::size_t>(i % 6)]};
}

// Nearest of the 240 colours whose values every 256-colour terminal agrees on (16 to 255).
constexpr int nearest256(Rgb c) {
    int best = 16;
    int bestDistance = 1 << 30;
    for (int i = 16; i < 256; ++i) {
        const Rgb x = xtermColor(i);
        const int d =
            (x.r - c.r) * (x.r - c.r) + (x.g - c.g) * (x.g - c.g) + (x.b - c.b) * (x.b - c.b);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

constexpr std::array<int, 16> make256Table() {
    std::array<int, 16> t{};
    for (std::size_t i = 0; i < 16; ++i) {
        t[i] = nearest256(pcPalette[i]);
    }
    return t;
}
constexpr std::array<int, 16> pcTo256 = make256Table();

}  // namespace

void appendColor(std::string& out, int pc, bool background, ColorDepth depth) {
    const auto i = static_cast<std::size_t>(pc & 15);
    switch (depth) {
        case ColorDepth::Ansi16: {
            const int base = background ? (i < 8 ? 40 : 100) : (i < 8 ? 30 : 90);
            out += std::to_string(base + pcToAnsi[i % 8]);
            break;
        }
        case ColorDepth::Palette256:
            out += background ? "48;5;" : "38;5;";
            out += std::to_string(pcTo256[i]);
            break;
        case ColorDepth::TrueColor: {
            const Rgb c = pcPalette[i];
            out += background ? "48;2;" : "38;2;";
            out += std::to_string(c.r) + ';' + std::to_string(c.g) + ';' + std::to_string(c.b);
            break;
        }
        case ColorDepth::None:
            break;
    }
}

namespace {

// Breaks text into lines of at most columns characters at its spaces; a word longer than a
// line is cut across lines.
std::vector<std::string> wrapped(std::string_view text, int columns) {
    const auto width = static_cast<std::size_t>(std::max(columns, 1));
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = std::min(text.find(' ', at), text.size());
        std::string_view word = text.substr(at, space - at);
        at = space + 1;
        if (!line.empty() && line.size() + 1 + word.size() <= width) {
            line += ' ';
            line += word;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(std::move(line));
            line.clear();
        }
        while (word.size() > width) {
            lines.emplace_back(word.substr(0, width));
            word.remove_prefix(width);
        }
        line = word;
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

struct Sgr {
    std::string params;
    void add(std::string_view p) {
        if (!params.empty()) {
            params += ';';
        }
        params += p;
    }
};

}  // namespace

std::vector<std::string> tooSmallNotice(int columns, int rows, int terminalColumns,
                                        int terminalRows) {
    // The size wraps as one word: its spaces are kept apart from those between words.
    constexpr char keptSpace = '\x01';
    const std::string size =
        std::to_string(columns) + keptSpace + 'x' + keptSpace + std::to_string(rows);
    const std::string forms[] = {"Please make the terminal at least " + size,
                                 "Make the terminal at least " + size, "At least " + size, size,
                                 std::to_string(columns) + "x" + std::to_string(rows)};
    std::vector<std::string> lines;
    for (const std::string& form : forms) {
        lines = wrapped(form, terminalColumns);
        if (static_cast<int>(lines.size()) <= terminalRows) {
            break;
        }
    }
    lines.resize(std::min(lines.size(), static_cast<std::size_t>(std::max(terminalRows, 1))));
    for (std::string& line : lines) {
        std::replace(line.begin(), line.end(), keptSpace, ' ');
        line.erase(0, line.find_first_not_of(' '));
        line.erase(line.find_last_not_of(' ') + 1);
    }
    return lines;
}

GridOrigin gridOrigin(int16_t width, int16_t height, int columns, int rows) {
    return {rows >= height ? (rows - height) / 2 : 0, columns >= width ? (columns - width) / 2 : 0};
}

namespace {

// CSI n final, with a count of 1 left out as every terminal takes it.
std::string csi(int n, char final) {
    return n == 1 ? std::string("\x1b[") + final : "\x1b[" + std::to_string(n) + final;
}

// CUP, with a row or column of 1 left out.
std::string cursorTo(int row, int column) {
    std::string out = "\x1b[";
    if (row != 1) {
        out += std::to_string(row);
    }
    if (column != 1) {
        out += ';' + std::to_string(column);
    }
    return out + 'H';
}

void keepShorter(std::string& best, std::string candidate) {
    if (candidate.size() < best.size()) {
        best = std::move(candidate);
    }
}

// The cheapest bytes from a known cursor position to another: an absolute move, or relative
// moves (LF and CUD down, CUU up; CHA, or CUF, CUB, BS, CR then CUF across the cells that
// crossable(row, first, end) finds one column wide). Raw mode has no output processing, so LF
// moves down only; the target row is never below the last, so LF never scrolls.
template <typename Crossable>
std::string moveBetween(const Cursor& from, int row, int column, const Crossable& crossable) {
    std::string best = cursorTo(row, column);
    if (from.row == 0) {
        return best;
    }
    std::string vertical;
    if (row > from.row) {
        vertical = csi(row - from.row, 'B');
        keepShorter(vertical, std::string(static_cast<std::size_t>(row - from.row), '\n'));
    } else if (row < from.row) {
        vertical = csi(from.row - row, 'A');
    }
    std::string across = csi(column, 'G');
    if (crossable(row, 1, column)) {
        keepShorter(across, column == 1 ? "\r" : "\r" + csi(column - 1, 'C'));
    }
    if (column == from.column) {
        across.clear();
    } else if (column > from.column && crossable(row, from.column, column)) {
        keepShorter(across, csi(column - from.column, 'C'));
    } else if (column < from.column && crossable(row, column, from.column)) {
        keepShorter(across, csi(from.column - column, 'D'));
        keepShorter(across, std::string(static_cast<std::size_t>(from.column - column), '\b'));
    }
    keepShorter(best, vertical + across);
    return best;
}

int attributesOf(const CellLook& look) {
    return (look.underline ? 1 : 0) | (look.reverse ? 2 : 0);
}

// SGR that switches the pen to what the cell needs; a plain blank needs no foreground.
std::string penChange(Pen& pen, const CellLook& want, ColorDepth depth) {
    Sgr sgr;
    const int attributes = attributesOf(want);
    if (pen.attributes != attributes) {
        const int was = pen.attributes < 0 ? ~attributes : pen.attributes;
        if ((was ^ attributes) & 1) {
            sgr.add(want.underline ? "4" : "24");
        }
        if ((was ^ attributes) & 2) {
            sgr.add(want.reverse ? "7" : "27");
        }
        pen.attributes = attributes;
    }
    if (depth != ColorDepth::None) {
        const bool needsFg = want.ch != ' ' || want.underline;
        if (needsFg && pen.fg != want.fg) {
            std::string p;
            appendColor(p, want.fg, false, depth);
            sgr.add(p);
            pen.fg = want.fg;
        }
        if (pen.bg != want.bg) {
            std::string p;
            appendColor(p, want.bg, true, depth);
            sgr.add(p);
            pen.bg = want.bg;
        }
    }
    return sgr.params.empty() ? std::string() : "\x1b[" + sgr.params + 'm';
}

bool plainBlank(const CellLook& look) {
    return look.ch == ' ' && !look.underline && !look.reverse;
}

// The extent of the non-blank cells: the columns and rows the grid needs to show them.
GridOrigin usedExtent(const DisplayImage& image, bool colour) {
    GridOrigin used;
    for (int r = 0; r < image.height; ++r) {
        for (int c = 0; c < image.width; ++c) {
            const CellLook look = cellLook(image, r, c, colour);
            if (!plainBlank(look) || (colour && look.bg != image.background)) {
                used.row = std::max(used.row, r + 1);
                used.column = std::max(used.column, c + 1);
            }
        }
    }
    return used;
}

// Writes the changed cells of one frame, keeping track of the pen and the cursor.
struct FrameWriter {
    std::string& out;
    ShownScreen& shown;
    const TerminalTraits& traits;
    GridOrigin origin;
    int columns;
    const std::vector<CellLook>& wanted;
    int width;
    int drawnColumns;

    // Whether terminal columns [first, end) of the row hold, now and when drawn, only glyphs
    // known to be one column wide, so that a relative move across them lands where counted.
    bool crossable(int row, int first, int end) const {
        for (int t = first; t < end; ++t) {
            const int g = t - origin.column - 1;
            if (g < 0 || g >= drawnColumns) {
                continue;
            }
            const auto i = static_cast<std::size_t>((row - origin.row - 1) * width + g);
            if (!knownOneColumn(shown.cells[i].ch, traits.utf8) ||
                !knownOneColumn(wanted[i].ch, traits.utf8)) {
                return false;
            }
        }
        return true;
    }

    std::string moveFor(int row, int column) const {
        return moveBetween(shown.cursor, row, column,
                           [&](int r, int first, int end) { return crossable(r, first, end); });
    }

    void moveTo(int row, int column) {
        out += moveFor(row, column);
        shown.cursor = {row, column};
    }

    void put(const CellLook& look) {
        out += penChange(shown.pen, look, traits.depth);
        out += glyphBytes(look.ch, traits.utf8);
        // Past a glyph that may be two columns wide, or after the last column (where the
        // cursor waits to wrap), where the cursor is is left unknown.
        if (shown.cursor.row != 0 && knownOneColumn(look.ch, traits.utf8) &&
            shown.cursor.column < columns) {
            ++shown.cursor.column;
        } else {
            shown.cursor = {};
        }
    }

    // Whether the cell, unchanged, can be written again in the pen as it is.
    bool rewritable(const CellLook& look) const {
        const Pen& pen = shown.pen;
        if (!knownOneColumn(look.ch, traits.utf8) || pen.attributes != attributesOf(look)) {
            return false;
        }
        return traits.depth == ColorDepth::None ||
               (pen.bg == look.bg && (plainBlank(look) || pen.fg == look.fg));
    }

    // Reaches the cell at (row, column) of the grid, rewriting the cells on the way when that
    // is cheaper than a move.
    void reach(int row, int column) {
        const int r = origin.row + row + 1;
        const int c = origin.column + column + 1;
        const Cursor at = shown.cursor;
        const std::string move = moveFor(r, c);
        if (at.row == r && at.column <= c && c - at.column <= static_cast<int>(move.size()) &&
            at.column > origin.column) {
            const auto first =
                static_cast<std::size_t>(row * width + at.column - origin.column - 1);
            const auto count = static_cast<std::size_t>(c - at.column);
            if (std::all_of(wanted.begin() + static_cast<std::ptrdiff_t>(first),
                            wanted.begin() + static_cast<std::ptrdiff_t>(first + count),
                            [&](const CellLook& look) { return rewritable(look); })) {
                for (std::size_t i = first; i < first + count; ++i) {
                    put(wanted[i]);
                }
                return;
            }
        }
        out += move;
        shown.cursor = {r, c};
    }

    // Writes the changed cells [first, end) of a grid row; runs of blanks are erased in their
    // colour (ECH, or EL at the terminal's right edge) where that takes fewer bytes.
    void drawStretch(int row, int first, int end) {
        reach(row, first);
        const auto at = [&](int column) -> const CellLook& {
            return wanted[static_cast<std::size_t>(row * width + column)];
        };
        int column = first;
        while (column < end) {
            const CellLook& look = at(column);
            int next = column + 1;
            if (plainBlank(look) && traits.backgroundErase) {
                while (next < end && at(next) == look) {
                    ++next;
                }
                const int count = next - column;
                const int r = origin.row + row + 1;
                const int c = origin.column + column + 1;
                const bool toLineEnd = origin.column + next == columns;
                const std::string erase = toLineEnd ? std::string("\x1b[K") : csi(count, 'X');
                const std::size_t arrive = shown.cursor.row == 0 ? cursorTo(r, c).size() : 0;
                const std::size_t onwards = next < end ? csi(count, 'C').size() : 0;
                if (arrive + erase.size() + onwards < static_cast<std::size_t>(count)) {
                    if (shown.cursor.row == 0) {
                        moveTo(r, c);
                    }
                    out += penChange(shown.pen, look, traits.depth);
                    out += erase;
                    if (next < end) {
                        moveTo(r, c + count);
                    }
                    column = next;
                    continue;
                }
            }
            for (; column < next; ++column) {
                if (shown.cursor.row == 0) {  // the glyph before may have been two columns
                    moveTo(origin.row + row + 1, origin.column + column + 1);
                }
                put(at(column));
            }
        }
    }
};

std::string framed(const std::string& body) {
    if (body.empty()) {
        return body;
    }
    std::string out;
    out.reserve(body.size() + syncBegin.size() + syncEnd.size());
    out += syncBegin;
    out += body;
    out += syncEnd;
    return out;
}

}  // namespace

std::string renderFrame(ShownScreen& shown, const DisplayImage& image, int columns, int rows,
                        const TerminalTraits& traits) {
    const int width = image.width;
    const int height = image.height;
    if (image.cells == nullptr || width <= 0 || height <= 0 ||
        image.cells->size() != static_cast<std::size_t>(width * height)) {
        return {};
    }
    const bool colour = traits.depth != ColorDepth::None;

    // Rows and columns beyond the terminal may be cut off only while they show nothing. A
    // terminal that holds the whole grid cuts nothing, so the scan is spared on every frame.
    const bool sizeChanged = shown.columns != columns || shown.rows != rows ||
                             shown.width != width || shown.height != height;
    if (rows < height || columns < width) {
        // One size for what the page shows, whichever side of the terminal is short.
        const GridOrigin used = usedExtent(image, colour);
        if (used.row > rows || used.column > columns) {
            const std::vector<std::string> lines =
                tooSmallNotice(used.column, used.row, columns, rows);
            std::string notice;
            std::string out(clearAll);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                notice += (i == 0 ? "" : "\n") + lines[i];
                out += cursorTo(static_cast<int>(i) + 1, 1);
                out += lines[i];
            }
            if (!sizeChanged && shown.notice == notice) {
                return {};
            }
            shown = ShownScreen{};
            shown.columns = columns;
            shown.rows = rows;
            shown.width = static_cast<int16_t>(width);
            shown.height = static_cast<int16_t>(height);
            shown.notice = std::move(notice);
            return framed(out);
        }
    }

    std::string body;
    const bool full = sizeChanged || !shown.notice.empty() ||
                      shown.cells.size() != static_cast<std::size_t>(width * height);
    if (full) {
        body += clearAll;
        shown.pen = Pen{-1, -1, 0};
        shown.cursor = {};
        // A cleared terminal shows its own colours, which no cell of the grid has.
        shown.cells.assign(static_cast<std::size_t>(width * height),
                           colour ? CellLook{' ', 255, 255, false, false} : CellLook{});
        shown.notice.clear();
    }
    const GridOrigin origin =
        gridOrigin(static_cast<int16_t>(width), static_cast<int16_t>(height), columns, rows);
    const int drawnRows = std::min(height, rows - origin.row);
    const int drawnColumns = std::min(width, columns - origin.column);
    std::vector<CellLook> wanted(shown.cells.size());
    for (int r = 0; r < drawnRows; ++r) {
        for (int c = 0; c < drawnColumns; ++c) {
            wanted[static_cast<std::size_t>(r * width + c)] = cellLook(image, r, c, colour);
        }
    }
    FrameWriter writer{body, shown, traits, origin, columns, wanted, width, drawnColumns};
    for (int r = 0; r < drawnRows; ++r) {
        const auto changed = [&](int c) {
            const auto i = static_cast<std::size_t>(r * width + c);
            return shown.cells[i] != wanted[i];
        };
        for (int c = 0; c < drawnColumns; ++c) {
            if (!changed(c)) {
                continue;
            }
            int end = c + 1;
            while (end < drawnColumns && changed(end)) {
                ++end;
            }
            writer.drawStretch(r, c, end);
            std::copy(wanted.begin() + r * width + c, wanted.begin() + r * width + end,
                      shown.cells.begin() + r * width + c);
            c = end;
        }
    }
    shown.columns = columns;
    shown.rows = rows;
    shown.width = static_cast<int16_t>(width);
    shown.height = static_cast<int16_t>(height);
    shown.background = image.background;
    return framed(body);
}

}  // namespace zk
