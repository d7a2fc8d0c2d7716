/*
 * Halves the spare rows and columns, rounding down: a 60-wide grid in 81 columns starts at column
 * 10.
 */
#include "platform/terminal/grid_placement.h"

namespace zk {

GridOrigin gridOrigin(int16_t width, int16_t height, int columns, int rows) {
    return {rows >= height ? (rows - height) / 2 : 0, columns >= width ? (columns - width) / 2 : 0};
}

}  // namespace zk
