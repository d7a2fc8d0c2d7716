/*
 * Cuts a help screen taller than the terminal down to a window of its rows plus a line on how to
 * scroll. scrolledImage() builds the window at the offset in the caller's ScrollView; scroll()
 * moves that offset within the built image's lastOffset, and the next scrolledImage() call shows
 * the move. Keys need isScrollKey() first, as scroll() takes any key but Up, Down and PgUp for
 * PgDn.
 */
#include "platform/terminal/scroll_view.h"

#include <algorithm>
#include <string>

#include "console/key_codes.h"

namespace zk {

namespace {

// The text colour the screen draws in: its last character's.
uint8_t textColor(const std::vector<Cell>& cells) {
    const auto drawn =
        std::find_if(cells.rbegin(), cells.rend(), [](const Cell& c) { return !c.blank; });
    // With every cell blank there is no colour to take, so 7 is used.
    return drawn == cells.rend() ? 7 : drawn->color;
}

std::string howToScroll(int first, int last, int of) {
    return "Rows " + std::to_string(first) + " to " + std::to_string(last) + " of " +
           std::to_string(of) + ": Up, Down, PgUp, PgDn scroll; any other key returns";
}

void writeLine(std::vector<Cell>& cells, int width, int row, const std::string& text,
               uint8_t color) {
    // Text wider than the row is cut, so it cannot run past the last row's cells.
    const int length = std::min<int>(width, static_cast<int>(text.size()));
    for (int c = 0; c < length; ++c) {
        cells[static_cast<std::size_t>(row * width + c)] =
            Cell{static_cast<uint8_t>(text[static_cast<std::size_t>(c)]), color, false};
    }
}

}  // namespace

std::optional<ScrolledImage> scrolledImage(const DisplayImage& image, ScrollView& view, int columns,
                                           int rows) {
    const int needed = std::min<int>(image.height, std::max<int>(image.reach.rows, 1));
    if (image.mode != ScreenMode::HelpMode || image.cells == nullptr || rows >= needed ||
        rows < 3 || columns < std::max<int>(image.reach.columns, 1)) {
        // Forgetting the offset makes the next scrolled screen start at its top.
        view = {};
        return std::nullopt;
    }
    const int shown = rows - 1;
    ScrolledImage out;
    // With 25 rows needed and a terminal of 20, 19 show and the last offset is 6: rows 7 to 25.
    out.lastOffset = needed - shown;
    view.offset = std::clamp(view.offset, 0, out.lastOffset);
    const int width = image.width;
    const auto from = image.cells->begin() + view.offset * width;
    out.cells.assign(from, from + shown * width);
    // Adds one row of default-made cells for the line written next.
    out.cells.resize(static_cast<std::size_t>(rows * width));
    writeLine(out.cells, width, shown, howToScroll(view.offset + 1, view.offset + shown, needed),
              textColor(*image.cells));
    out.image = image;
    out.image.height = static_cast<int16_t>(rows);
    out.image.reach = ScreenReach{image.reach.columns, static_cast<int16_t>(rows)};
    out.image.mark.reset();
    return out;
}

bool isScrollKey(Key key) {
    return key.code == 0 && (key.scan == scan::up || key.scan == scan::down ||
                             key.scan == scan::pgUp || key.scan == scan::pgDn);
}

void scroll(ScrollView& view, Key key, const ScrolledImage& shown) {
    // One row less than the window shows, so a page keeps a row in common: 18 of 19 on a 20-row
    // terminal.
    const int page = std::max(shown.image.height - 2, 1);
    const int by = key.scan == scan::up     ? -1
                   : key.scan == scan::down ? 1
                   : key.scan == scan::pgUp ? -page
                                            : page;
    view.offset = std::clamp(view.offset + by, 0, shown.lastOffset);
}

}  // namespace zk
