/*
 * Records a test failure for a character shown outside the screen's reach, without stopping the
 * test.
 */
#include "support/beyond_reach.h"

#include <gtest/gtest.h>

namespace zk {

void reportBeyondReach(const DisplayImage& image, int row, int column) {
    // At width 40, row 2, column 1 is cell 40; int{} prints the character as a number.
    ADD_FAILURE()
        << "character "
        << int{(*image.cells)[static_cast<std::size_t>((row - 1) * image.width + column - 1)].ch}
        << " at row " << row << ", column " << column << " beyond the screen's reach of "
        << image.reach.columns << " x " << image.reach.rows;
}

}  // namespace zk
