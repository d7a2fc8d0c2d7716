#include "platform/terminal/renderer.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/terminal/cursor_moves.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/terminal_pen.h"

namespace zk {

namespace {

constexpr std::string_view syncBegin = "\x1b[?2026h";
constexpr std::string_view syncEnd = "\x1b[?2026l";
constexpr std::string_view clearAll = "\x1b[0m\x1b[2J";

bool drawable(const DisplayImage& image) {
    return image.cells != nullptr && image.width > 0 && image.height > 0 &&
           image.cells->size() == static_cast<std::size_t>(image.width * image.height);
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

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        joined += (i == 0 ? "" : "\n") + lines[i];
    }
    return joined;
}

std::string noticeBytes(const std::vector<std::string>& lines) {
    std::string out(clearAll);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += cursorTo(static_cast<int>(i) + 1, 1);
        out += lines[i];
    }
    return out;
}

// Rows and columns beyond the terminal may be cut off only while they show nothing; when a
// cell that shows something would be cut, the frame that shows the notice instead (empty when
// it already shows). Nothing when the grid can be drawn.
std::optional<std::string> noticeFrame(ShownScreen& shown, const DisplayImage& image, int columns,
                                       int rows, bool colour, bool resized) {
    // A terminal that holds the whole grid cuts nothing, so the scan is spared on every frame.
    if (rows >= image.height && columns >= image.width) {
        return std::nullopt;
    }
    // One size for what the page shows, whichever side of the terminal is short.
    const GridOrigin used = usedExtent(image, colour);
    if (used.row <= rows && used.column <= columns) {
        return std::nullopt;
    }
    const std::vector<std::string> lines = tooSmallNotice(used.column, used.row, columns, rows);
    std::string notice = joinedLines(lines);
    if (!resized && shown.notice == notice) {
        return std::string();
    }
    shown = ShownScreen{};
    recordSize(shown, image, columns, rows);
    shown.notice = std::move(notice);
    return framed(noticeBytes(lines));
}

// Clears the terminal and forgets what it showed, so that every cell is drawn.
void startAfresh(std::string& body, ShownScreen& shown, std::size_t cellCount, bool colour) {
    body += clearAll;
    shown.pen = Pen{-1, -1, 0};
    shown.cursor = {};
    // A cleared terminal shows its own colours, which no cell of the grid has.
    shown.cells.assign(cellCount, colour ? CellLook{' ', 255, 255, false, false} : CellLook{});
    shown.notice.clear();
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

// Draws each run of changed cells of grid row r and takes it as shown.
void drawChangedRow(FrameWriter& writer, int r) {
    const int width = writer.width;
    std::vector<CellLook>& shownCells = writer.shown.cells;
    const auto changed = [&](int c) {
        const auto i = static_cast<std::size_t>(r * width + c);
        return shownCells[i] != writer.wanted[i];
    };
    for (int c = 0; c < writer.drawnColumns; ++c) {
        if (!changed(c)) {
            continue;
        }
        int end = c + 1;
        while (end < writer.drawnColumns && changed(end)) {
            ++end;
        }
        drawStretch(writer, r, c, end);
        std::copy(writer.wanted.begin() + r * width + c, writer.wanted.begin() + r * width + end,
                  shownCells.begin() + r * width + c);
        c = end;
    }
}

// The bytes that bring the grid on the terminal to the image, unframed.
std::string gridChanges(ShownScreen& shown, const DisplayImage& image, int columns, int rows,
                        const TerminalTraits& traits, bool resized) {
    const bool colour = traits.depth != ColorDepth::None;
    const auto cellCount = static_cast<std::size_t>(image.width * image.height);
    std::string body;
    if (resized || !shown.notice.empty() || shown.cells.size() != cellCount) {
        startAfresh(body, shown, cellCount, colour);
    }
    const GridOrigin origin = gridOrigin(image.width, image.height, columns, rows);
    const int drawnRows = std::min<int>(image.height, rows - origin.row);
    const int drawnColumns = std::min<int>(image.width, columns - origin.column);
    const std::vector<CellLook> wanted = wantedCells(image, drawnRows, drawnColumns, colour);
    FrameWriter writer{body, shown, traits, origin, columns, wanted, image.width, drawnColumns};
    for (int r = 0; r < drawnRows; ++r) {
        drawChangedRow(writer, r);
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
    return framed(gridChanges(shown, image, columns, rows, traits, resized));
}

}  // namespace zk
