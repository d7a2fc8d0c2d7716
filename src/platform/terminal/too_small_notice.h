#pragma once

// The notice shown instead of the grid while the terminal is too small for what it shows.

#include <optional>
#include <string>
#include <vector>

#include "console/platform.h"
#include "platform/terminal/shown_screen.h"

namespace zk {

// The lines of the too-small notice asking for columns x rows, made to fit a terminal of
// terminalColumns x terminalRows: the sentence wrapped at spaces, or shorter forms of it.
std::vector<std::string> tooSmallNotice(int columns, int rows, int terminalColumns,
                                        int terminalRows);

// Rows and columns beyond the terminal may be cut off only while they show nothing and the
// screen cannot reach them; when they would be cut, the frame that shows the notice instead (empty
// when it already shows, unless resized), and shown updated to match. Nothing when the grid can be
// drawn.
std::optional<std::string> noticeFrame(ShownScreen& shown, const DisplayImage& image, int columns,
                                       int rows, bool colour, bool resized);

}  // namespace zk
