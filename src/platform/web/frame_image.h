#pragma once

#include "console/platform.h"
#include "platform/web/shared_layout.h"

namespace zk {

// Writes page 0 and the edit mark into the frame the page draws (every field but the
// sequence and the notice). The marked cell is resolved by the console's cellLook, the
// exclusive-or of the PC's mark, so the page and the terminal show it alike.
void encodeFrame(const DisplayImage& image, WebFrame& frame);

}  // namespace zk
