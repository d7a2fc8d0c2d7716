#pragma once

// The renderer: from what the terminal shows and the page to show, the bytes that change the
// one into the other. No I/O; the platform writes the result in one write. Its parts (colours,
// the too-small notice, where the grid sits, what the terminal shows) come with this header.

#include <string>

#include "console/platform.h"
#include "platform/terminal/escape_sequences.h"
#include "platform/terminal/shown_screen.h"
#include "platform/terminal/too_small_notice.h"

namespace zk {

// Returns the bytes to write (empty when nothing changed) and updates shown to match.
std::string renderFrame(ShownScreen& shown, const DisplayImage& image, int columns, int rows,
                        const TerminalTraits& traits);

}  // namespace zk
