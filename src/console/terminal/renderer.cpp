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

std::string tooSmallNotice(int width, int height, int columns) {
    std::string text = "Please make the terminal at least " + std::to_string(width) + " x " +
                       std::to_string(height);
    if (static_cast<int>(text.size()) > columns) {
        text = std::to_string(width) + "x" + std::to_string(height);
        text.resize(static_cast<std::size_t>(std::max(columns, 0)), ' ');
    }
    return text;
}

}  // namespace

GridOrigin gridOrigin(int16_t width, int16_t height, int columns, int rows) {
    return {rows >= height ? (rows - height) / 2 : 0, columns >= width ? (columns - width) / 2 : 0};
}

ShownCell shownCellOf(const DisplayImage& image, int row, int column) {
    if (image.mark && image.mark->row - 1 == row && image.mark->column - 1 == column) {
        return {static_cast<uint8_t>(image.mark->insertMode ? 220 : 219), image.mark->color};
    }
    const Cell& cell = (*image.cells)[static_cast<std::size_t>(row * image.width + column)];
    if (cell.blank || cell.ch == 0 || cell.ch == ' ' || cell.ch == 255) {
        return {};
    }
    return {cell.ch, cell.color};
}

std::string cursorTo(int row, int column) {
    return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

std::string colorChange(int& currentFg, int& currentBg, int fg, int bg, ColorDepth depth) {
    if (depth == ColorDepth::None) {
        return {};
    }
    std::string params;
    if (fg >= 0 && fg != currentFg) {
        appendColor(params, fg, false, depth);
        currentFg = fg;
    }
    if (bg != currentBg) {
        if (!params.empty()) {
            params += ';';
        }
        appendColor(params, bg, true, depth);
        currentBg = bg;
    }
    return params.empty() ? params : "\x1b[" + params + 'm';
}

std::string renderFrame(ShownScreen& shown, const DisplayImage& image, int columns, int rows,
                        const TerminalTraits& traits) {
    const int width = image.width;
    const int height = image.height;
    if (image.cells == nullptr || width <= 0 || height <= 0 ||
        image.cells->size() != static_cast<std::size_t>(width * height)) {
        return {};
    }

    // Rows and columns beyond the terminal may be cut off only while they show nothing. A
    // terminal that holds the whole grid cuts nothing, so the scan is spared on every frame.
    int usedRows = 0;
    int usedColumns = 0;
    if (rows < height || columns < width) {
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                if (shownCellOf(image, r, c).ch != ' ') {
                    usedRows = std::max(usedRows, r + 1);
                    usedColumns = std::max(usedColumns, c + 1);
                }
            }
        }
    }
    const bool sizeChanged = shown.columns != columns || shown.rows != rows ||
                             shown.width != width || shown.height != height;
    if (usedRows > rows || usedColumns > columns) {
        // Ask for the whole width of the grid, and for the rows down to the last one in use.
        const int neededColumns = usedColumns > columns ? width : std::min(width, columns);
        const int neededRows = usedRows > rows ? usedRows : std::min(height, rows);
        std::string notice = tooSmallNotice(neededColumns, neededRows, columns);
        if (!sizeChanged && shown.notice == notice) {
            return {};
        }
        std::string out;
        out += syncBegin;
        out += clearAll;
        out += cursorTo(1, 1);
        out += notice;
        out += syncEnd;
        shown = ShownScreen{};
        shown.columns = columns;
        shown.rows = rows;
        shown.width = static_cast<int16_t>(width);
        shown.height = static_cast<int16_t>(height);
        shown.notice = std::move(notice);
        return out;
    }

    std::string body;
    const bool full = sizeChanged || !shown.notice.empty() ||
                      shown.cells.size() != static_cast<std::size_t>(width * height);
    if (full) {
        body += clearAll;
        shown.fg = -1;
        shown.bg = -1;
        shown.cells.assign(static_cast<std::size_t>(width * height), ShownCell{});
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
            const ShownCell want = shownCellOf(image, r, c);
            ShownCell& have = shown.cells[static_cast<std::size_t>(r * width + c)];
            if (!redrawAll && have == want) {
                inRun = false;
                continue;
            }
            if (!inRun) {
                body += cursorTo(origin.row + r + 1, origin.column + c + 1);
                inRun = true;
            }
            body += colorChange(shown.fg, shown.bg, want.ch == ' ' ? -1 : want.color,
                                image.background, traits.depth);
            body += glyphBytes(want.ch, traits.utf8);
            have = want;
        }
    }
    shown.columns = columns;
    shown.rows = rows;
    shown.width = static_cast<int16_t>(width);
    shown.height = static_cast<int16_t>(height);
    shown.background = image.background;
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

}  // namespace zk
