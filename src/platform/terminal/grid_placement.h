#pragma once

// Where the grid sits in the terminal.

#include <cstdint>

namespace zk {

// Where the grid's top-left cell lands (0-based terminal row and column): centred, or at the
// edge when the terminal is narrower or shorter than the grid.
struct GridOrigin {
    int row = 0;
    int column = 0;
};
GridOrigin gridOrigin(int16_t width, int16_t height, int columns, int rows);

}  // namespace zk
