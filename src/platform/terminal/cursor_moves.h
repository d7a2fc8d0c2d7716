#pragma once

// Cursor moves: the bytes that take the terminal's cursor from where it is to a cell, the
// cheapest of the forms that are safe across the cells on the way.

#include <string>
#include <vector>

#include "console/cell_look.h"
#include "platform/terminal/grid_placement.h"
#include "platform/terminal/shown_screen.h"

namespace zk {

// CSI n final, with a count of 1 left out as every terminal takes it.
std::string csi(int n, char final);

// CUP, with a row or column of 1 left out.
std::string cursorTo(int row, int column);

// The cells of the grid a relative move may cross: as the terminal shows them and as they are
// about to be drawn (both width * height, of which drawnColumns fit in the terminal).
struct CrossedCells {
    const std::vector<CellLook>& shown;
    const std::vector<CellLook>& wanted;
    GridOrigin origin;
    int width = 0;
    int drawnColumns = 0;
    bool utf8 = true;
};

// Whether terminal columns [first, end) of the 1-based row hold, now and when drawn, only
// glyphs known to be one column wide, so that a relative move across them lands where counted.
bool crossable(const CrossedCells& cells, int row, int first, int end);

// The cheapest bytes from a cursor position to another: an absolute move, or relative moves
// across cells that crossable finds one column wide. From an unknown position, CUP.
std::string moveBetween(const Cursor& from, int row, int column, const CrossedCells& cells);

}  // namespace zk
