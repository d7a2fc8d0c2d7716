#pragma once

#include "console/platform.h"
#include "console/web/shared_layout.h"

namespace zk {

// Writes page 0 and the edit mark into the frame the page draws (every field but the
// sequence and the notice). The mark is resolved here as the PC draws it, by exclusive-or
// over a cell of background attribute 0: the marked part of the cell takes the mark's colour
// c and the character under it the colour L XOR c.
void encodeFrame(const DisplayImage& image, WebFrame& frame);

}  // namespace zk
