#pragma once

// The pen: the colours and attributes the terminal draws in, and the SGR that changes them.

#include <string>

#include "console/cell_look.h"
#include "platform/terminal/shown_screen.h"
#include "platform/terminal/terminal_colors.h"

namespace zk {

// The cell's attributes as the pen keeps them.
int attributesOf(const CellLook& look);

// A blank with no attribute that shows: its foreground colour is never seen.
bool plainBlank(const CellLook& look);

// SGR that switches the pen to what the cell needs (empty when it already draws it), and the
// pen updated to match; a plain blank needs no foreground.
std::string penChange(Pen& pen, const CellLook& want, ColorDepth depth);

}  // namespace zk
