#pragma once

// What the renderer knows of the terminal: what it can do, what it shows now and where the
// grid sits in it.

#include <cstdint>
#include <string>
#include <vector>

#include "console/cell_look.h"
#include "console/platform.h"

namespace zk {

// The colours the terminal offers: none, the 16 ANSI ones, the 256 of the palette, or any.
enum class ColorDepth : uint8_t { None, Ansi16, Palette256, TrueColor };

// The colours and attributes the terminal draws in now; -1 unknown.
struct Pen {
    int fg = -1;
    int bg = -1;
    int attributes = -1;  // bit 0 underline, bit 1 reverse video
};

// The cell's attributes as the pen keeps them.
int attributesOf(const CellLook& look);

// A blank with no attribute that shows: its foreground colour is never seen.
bool plainBlank(const CellLook& look);

// Where the terminal's cursor is, as far as the bytes written tell: 1-based, row 0 unknown.
struct Cursor {
    int row = 0;
    int column = 0;
};

struct TerminalTraits {
    ColorDepth depth = ColorDepth::Ansi16;
    bool utf8 = true;
    // Erases (ECH, EL) fill cells with the current background colour, as xterm and its kin,
    // the Linux console, tmux and libvterm do; GNU screen does not by default.
    bool backgroundErase = true;
};

// The front buffer. A default-made one means "nothing known": the next frame clears the
// terminal and draws everything.
struct ShownScreen {
    int columns = 0;  // terminal size the picture was drawn for
    int rows = 0;
    int16_t width = 0;
    int16_t height = 0;
    uint8_t background = 0;
    std::vector<CellLook> cells;  // width * height
    std::string notice;           // the too-small notice while it shows, lines joined by '\n'
    Pen pen;
    Cursor cursor;
};

// Whether the terminal or the image has another size than the picture was drawn for.
bool sizeChanged(const ShownScreen& shown, const DisplayImage& image, int columns, int rows);
// Notes the sizes the picture is now drawn for.
void recordSize(ShownScreen& shown, const DisplayImage& image, int columns, int rows);
// What a just-cleared terminal shows: cellCount cells that no cell of the grid looks like (in
// colour, the terminal's own colours), the pen and the cursor unknown, no notice.
void forgetCells(ShownScreen& shown, std::size_t cellCount, bool colour);

// Where the grid's top-left cell lands (0-based terminal row and column): centred, or at the
// edge when the terminal is narrower or shorter than the grid.
struct GridOrigin {
    int row = 0;
    int column = 0;
};
GridOrigin gridOrigin(int16_t width, int16_t height, int columns, int rows);

}  // namespace zk
