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

std::string cursorTo(int row, int column) {
    return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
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

// The extent of the non-blank cells: the columns and rows the grid needs to show them.
GridOrigin usedExtent(const DisplayImage& image, bool colour) {
    GridOrigin used;
    for (int r = 0; r < image.height; ++r) {
        for (int c = 0; c < image.width; ++c) {
            const CellLook look = cellLook(image, r, c, colour);
            if (look.ch != ' ' || look.bg != image.background || look.underline || look.reverse) {
                used.row = std::max(used.row, r + 1);
                used.column = std::max(used.column, c + 1);
            }
        }
    }
    return used;
}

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
        shown.cells.assign(static_cast<std::size_t>(width * height), CellLook{});
        shown.notice.clear();
    }
    const bool redrawAll = full || shown.background != image.background;
    const GridOrigin origin =
        gridOrigin(static_cast<int16_t>(width), static_cast<int16_t>(height), columns, rows);
    const int drawnRows = std::min(height, rows - origin.row);
    const int drawnColumns = std::min(width, columns - origin.column);
    for (int r = 0; r < drawnRows; ++r) {
        bool inRun = false;
        for (int c = 0; c < drawnColumns; ++c) {
            const CellLook want = cellLook(image, r, c, colour);
            CellLook& have = shown.cells[static_cast<std::size_t>(r * width + c)];
            if (!redrawAll && have == want) {
                inRun = false;
                continue;
            }
            if (!inRun) {
                body += cursorTo(origin.row + r + 1, origin.column + c + 1);
                inRun = true;
            }
            body += penChange(shown.pen, want, traits.depth);
            body += glyphBytes(want.ch, traits.utf8);
            have = want;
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
