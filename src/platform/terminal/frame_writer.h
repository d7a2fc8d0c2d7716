#pragma once

// The frame writer: the bytes that draw the changed cells of one frame, keeping track of the
// pen and the cursor as they go.

#include <string>
#include <vector>

#include "console/cell_look.h"
#include "platform/terminal/grid_placement.h"
#include "platform/terminal/shown_screen.h"

namespace zk {

// One frame's writing, made by renderFrame: wanted holds the frame's cells, width * height as
// shown.cells, of which drawnColumns fit in a terminal of columns.
struct FrameWriter {
    std::string& out;
    ShownScreen& shown;
    const TerminalTraits& traits;
    GridOrigin origin;
    int columns;
    const std::vector<CellLook>& wanted;
    int width;
    int drawnColumns;
};

// Writes the changed cells [first, end) of a grid row; runs of blanks are erased in their
// colour (ECH, or EL at the terminal's right edge) where that takes fewer bytes. Leaves
// shown.cells to the caller.
void drawStretch(FrameWriter& writer, int row, int first, int end);

}  // namespace zk
