#pragma once

// The renderer: from what the terminal shows and the page to show, the bytes that change the
// one into the other. No I/O; the platform writes the result in one write.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/cell_look.h"
#include "console/platform.h"

namespace zk {

enum class ColorDepth : uint8_t { None, Ansi16, Palette256, TrueColor };

struct TerminalTraits {
    ColorDepth depth = ColorDepth::Ansi16;
    bool utf8 = true;
    // Erases (ECH, EL) fill cells with the current background colour, as xterm and its kin,
    // the Linux console, tmux and libvterm do; GNU screen does not by default.
    bool backgroundErase = true;
};

// The colours and attributes the terminal draws in now; -1 unknown.
struct Pen {
    int fg = -1;
    int bg = -1;
    int attributes = -1;  // bit 0 underline, bit 1 reverse video
};

// Where the terminal's cursor is, as far as the bytes written tell: 1-based, row 0 unknown.
struct Cursor {
    int row = 0;
    int column = 0;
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

// Appends the SGR parameter that selects PC colour pc as foreground or background.
void appendColor(std::string& out, int pc, bool background, ColorDepth depth);

// The lines of the too-small notice asking for columns x rows, made to fit a terminal of
// terminalColumns x terminalRows: the sentence wrapped at spaces, or shorter forms of it.
std::vector<std::string> tooSmallNotice(int columns, int rows, int terminalColumns,
                                        int terminalRows);

}  // namespace zk
