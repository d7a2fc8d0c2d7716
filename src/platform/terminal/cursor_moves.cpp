#include "platform/terminal/cursor_moves.h"

#include "platform/terminal/escape_sequences.h"

namespace zk {

namespace {

void keepShorter(std::string& best, std::string candidate) {
    if (candidate.size() < best.size()) {
        best = std::move(candidate);
    }
}

// Raw mode has no output processing, so LF moves down only; the target row is never below
// the last, so LF never scrolls.
std::string verticalMove(int fromRow, int row) {
    std::string vertical;
    if (row > fromRow) {
        vertical = csi(row - fromRow, 'B');
        keepShorter(vertical, std::string(static_cast<std::size_t>(row - fromRow), '\n'));
    } else if (row < fromRow) {
        vertical = csi(fromRow - row, 'A');
    }
    return vertical;
}

// CHA, or CUF, CUB, BS, CR then CUF across the cells of the row that allow them.
std::string horizontalMove(int fromColumn, int row, int column, const Crossable& crossable) {
    std::string across = csi(column, 'G');
    if (crossable(row, 1, column)) {
        keepShorter(across, column == 1 ? "\r" : "\r" + csi(column - 1, 'C'));
    }
    if (column == fromColumn) {
        across.clear();
    } else if (column > fromColumn && crossable(row, fromColumn, column)) {
        keepShorter(across, csi(column - fromColumn, 'C'));
    } else if (column < fromColumn && crossable(row, column, fromColumn)) {
        keepShorter(across, csi(fromColumn - column, 'D'));
        keepShorter(across, std::string(static_cast<std::size_t>(fromColumn - column), '\b'));
    }
    return across;
}

}  // namespace

std::string moveBetween(const Cursor& from, int row, int column, const Crossable& crossable) {
    std::string best = cursorTo(row, column);
    if (from.row == 0) {
        return best;
    }
    keepShorter(best,
                verticalMove(from.row, row) + horizontalMove(from.column, row, column, crossable));
    return best;
}

}  // namespace zk
