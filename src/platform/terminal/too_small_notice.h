#pragma once

// The notice shown instead of the grid while the terminal is too small for what it shows.

#include <string>
#include <vector>

namespace zk {

// The lines of the too-small notice asking for columns x rows, made to fit a terminal of
// terminalColumns x terminalRows: the sentence wrapped at spaces, or shorter forms of it.
std::vector<std::string> tooSmallNotice(int columns, int rows, int terminalColumns,
                                        int terminalRows);

}  // namespace zk
