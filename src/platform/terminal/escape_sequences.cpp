/*
 * Builds the bytes for cursor moves, pen changes and synchronized frames. penChange joins the
 * parameters that differ from the given Pen into one SGR and updates that Pen, so the returned
 * bytes must reach the terminal or the record goes wrong. moveBetween starts from an absolute move
 * and gives it up only for a strictly shorter relative one; it leaves recording the new cursor
 * position to its caller.
 */
#include "platform/terminal/escape_sequences.h"

#include <array>
#include <utility>

#include "console/pc_screen.h"

namespace zk {

namespace {

using Rgb = PcRgb;
constexpr const std::array<PcRgb, 16>& pcPalette = pcColorsRgb;

// PC colour order is blue-green-red, ANSI red-green-blue.
constexpr std::array<int, 8> pcToAnsi{0, 4, 2, 6, 1, 5, 3, 7};

// Takes 16 to 255 only, as a lower index would reach outside levels. From 232 up is the grey ramp,
// below it a cube with red as the highest base-6 digit: 196 gives i = 180, so 5, 0, 0 and the
// colour 255, 0, 0.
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

struct Sgr {
    std::string params;
    void add(std::string_view p) {
        if (!params.empty()) {
            params += ';';
        }
        params += p;
    }
};

// From an unknown pen every attribute is set or reset.
void changeAttributes(Sgr& sgr, Pen& pen, const CellLook& want) {
    const int attributes = attributesOf(want);
    if (pen.attributes == attributes) {
        return;
    }
    // The complement differs in each bit, so both tests below pass and an unknown pen gets an
    // explicit on or off for each attribute.
    const int was = pen.attributes < 0 ? ~attributes : pen.attributes;
    if ((was ^ attributes) & 1) {
        sgr.add(want.underline ? "4" : "24");
    }
    if ((was ^ attributes) & 2) {
        sgr.add(want.reverse ? "7" : "27");
    }
    pen.attributes = attributes;
}

void changeColor(Sgr& sgr, int& penColor, int want, bool background, ColorDepth depth) {
    if (penColor == want) {
        return;
    }
    std::string p;
    appendColor(p, want, background, depth);
    sgr.add(p);
    penColor = want;
}

void keepShorter(std::string& best, std::string candidate) {
    if (candidate.size() < best.size()) {
        best = std::move(candidate);
    }
}

// Raw mode has no output processing, so LF moves down only; the target row is never below
// the last, so LF never scrolls.
std::string verticalMove(int fromRow, int row) {
    std::string vertical;
    if (row > fromRow) {
        vertical = csi(row - fromRow, 'B');
        // One byte a row: three rows down take 3 bytes against 4 for the counted form, while at
        // four rows they tie and the counted form stays.
        keepShorter(vertical, std::string(static_cast<std::size_t>(row - fromRow), '\n'));
    } else if (row < fromRow) {
        vertical = csi(fromRow - row, 'A');
    }
    return vertical;
}

// CHA, or CUF, CUB, BS, CR then CUF across the cells of the row that allow them.
std::string horizontalMove(int fromColumn, int row, int column, const Crossable& crossable) {
    std::string across = csi(column, 'G');
    // The CUF after CR counts from column 1, so the cells before the target must be crossable
    // wherever the cursor starts.
    if (crossable(row, 1, column)) {
        keepShorter(across, column == 1 ? "\r" : "\r" + csi(column - 1, 'C'));
    }
    if (column == fromColumn) {
        across.clear();
    } else if (column > fromColumn && crossable(row, fromColumn, column)) {
        keepShorter(across, csi(column - fromColumn, 'C'));
    } else if (column < fromColumn && crossable(row, column, fromColumn)) {
        keepShorter(across, csi(fromColumn - column, 'D'));
        keepShorter(across, std::string(static_cast<std::size_t>(fromColumn - column), '\b'));
    }
    return across;
}

}  // namespace

// Terminals take a count of 0 as 1, so a caller with no distance to move must not call this.
std::string csi(int n, char final) {
    std::string out(csiStart);
    if (n != 1) {
        out += std::to_string(n);
    }
    return out + final;
}

std::string cursorTo(int row, int column) {
    std::string out(csiStart);
    if (row != 1) {
        out += std::to_string(row);
    }
    if (column != 1) {
        // The semicolon marks the number as the column even when the row is left out: row 1,
        // column 5 gives ESC [ ; 5 H.
        out += ';' + std::to_string(column);
    }
    return out + 'H';
}

std::string sgr(std::string_view parameters) {
    std::string out(csiStart);
    out += parameters;
    return out + 'm';
}

std::string synchronized(std::string_view body) {
    if (body.empty()) {
        return {};
    }
    std::string out;
    out.reserve(body.size() + synchronizedUpdateBegin.size() + synchronizedUpdateEnd.size());
    out += synchronizedUpdateBegin;
    out += body;
    out += synchronizedUpdateEnd;
    return out;
}

void appendColor(std::string& out, int pc, bool background, ColorDepth depth) {
    // The mask keeps the table index within 0 to 15. In 16 colours the upper eight use the bright
    // bases: PC colour 12 as foreground is 90 + pcToAnsi[4] = 91.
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

std::string penChange(Pen& pen, const CellLook& want, ColorDepth depth) {
    Sgr change;
    changeAttributes(change, pen, want);
    if (depth != ColorDepth::None) {
        // When the foreground is skipped, pen.fg keeps its old value, so the next visible glyph is
        // still compared with what was last sent.
        if (want.ch != ' ' || want.underline) {
            changeColor(change, pen.fg, want.fg, false, depth);
        }
        changeColor(change, pen.bg, want.bg, true, depth);
    }
    // An SGR without parameters would reset the whole pen, so no change has to give no bytes.
    return change.params.empty() ? std::string() : sgr(change.params);
}

std::string moveBetween(const Cursor& from, int row, int column, const Crossable& crossable) {
    std::string best = cursorTo(row, column);
    if (from.row == 0) {
        return best;
    }
    // The vertical part goes first, so the horizontal part runs along the target row, the one
    // crossable is asked about. From row 5, column 10 to row 6, column 1, LF and CR take 2 bytes
    // against 4 for CUP.
    keepShorter(best,
                verticalMove(from.row, row) + horizontalMove(from.column, row, column, crossable));
    return best;
}

}  // namespace zk
