#pragma once

// A screen taller than the terminal, as wide as it or narrower, when it asks to be read
// rather than played (the help screen): the rows that fit, with the terminal's last row
// saying how to scroll the rest into view. The cells keep the text and colours the screen
// drew; only which rows show changes.

#include <optional>
#include <vector>

#include "console/key_queue.h"
#include "console/platform.h"

namespace zk {

struct ScrollView {
    int offset = 0;  // the screen's row shown on the terminal's first row, from 0
};

struct ScrolledImage {
    DisplayImage image;
    std::vector<Cell> cells;
    int lastOffset = 0;
};

// The part of the image a terminal of columns x rows shows, or nothing when the image fits
// it whole or cannot be scrolled into it (a short terminal, too narrow, or a screen that is
// played). The view's offset is kept within the rows there are.
std::optional<ScrolledImage> scrolledImage(const DisplayImage& image, ScrollView& view, int columns,
                                           int rows);

// Whether the key scrolls the view (Up, Down, PgUp, PgDn), and the view moved by it.
bool isScrollKey(Key key);
void scroll(ScrollView& view, Key key, const ScrolledImage& shown);

}  // namespace zk
