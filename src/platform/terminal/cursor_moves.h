#pragma once

// Cursor moves: the bytes that take the terminal's cursor from where it is to a cell, the
// cheapest of the forms that are safe across the cells on the way.

#include <functional>
#include <string>

#include "platform/terminal/shown_screen.h"

namespace zk {

// Whether terminal columns [first, end) of the 1-based row hold, now and when drawn, only
// glyphs known to be one column wide, so that a relative move across them lands where counted.
using Crossable = std::function<bool(int row, int first, int end)>;

// The cheapest bytes from a cursor position to another: an absolute move, or relative moves
// across cells that crossable allows. From an unknown position, CUP.
std::string moveBetween(const Cursor& from, int row, int column, const Crossable& crossable);

}  // namespace zk
