#pragma once

// The renderer: from what the terminal shows and the page to show, the bytes that change the
// one into the other. No I/O; the platform writes the result in one write.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"

namespace zk {

enum class ColorDepth : uint8_t { None, Ansi16, Palette256, TrueColor };

struct TerminalTraits {
    ColorDepth depth = ColorDepth::Ansi16;
    bool utf8 = true;
};

// A cell as the terminal shows it; a blank cell and a space look the same (' ').
struct ShownCell {
    uint8_t ch = ' ';
    uint8_t color = 0;  // meaningless for ' '

    friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

// The front buffer. A default-made one means "nothing known": the next frame clears the
// terminal and draws everything.
struct ShownScreen {
    int columns = 0;  // terminal size the picture was drawn for
    int rows = 0;
    int16_t width = 0;
    int16_t height = 0;
    uint8_t background = 0;
    std::vector<ShownCell> cells;  // width * height
    std::string notice;            // the too-small notice while it shows
    int fg = -1;                   // colours the terminal draws in now; -1 unknown
    int bg = -1;
};

// Where the grid's top-left cell lands (0-based terminal row and column): centred, or at the
// edge when the terminal is narrower or shorter than the grid.
struct GridOrigin {
    int row = 0;
    int column = 0;
};
GridOrigin gridOrigin(int16_t width, int16_t height, int columns, int rows);

// Returns the bytes to write (empty when nothing changed) and updates shown to match.
std::string renderFrame(ShownScreen& shown, const DisplayImage& image, int columns, int rows,
                        const TerminalTraits& traits);

// The pieces frames are made of, shared with the output benchmark.
ShownCell shownCellOf(const DisplayImage& image, int row, int column);  // 0-based, mark drawn
std::string cursorTo(int row, int column);                              // 1-based
// SGR that switches from the current colours (-1 unknown) to fg (-1: keep) and bg.
std::string colorChange(int& currentFg, int& currentBg, int fg, int bg, ColorDepth depth);

}  // namespace zk
