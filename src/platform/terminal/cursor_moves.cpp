#include "platform/terminal/cursor_moves.h"

#include "platform/terminal/glyphs.h"

namespace zk {

std::string csi(int n, char final) {
    return n == 1 ? std::string("\x1b[") + final : "\x1b[" + std::to_string(n) + final;
}

std::string cursorTo(int row, int column) {
    std::string out = "\x1b[";
    if (row != 1) {
        out += std::to_string(row);
    }
    if (column != 1) {
        out += ';' + std::to_string(column);
    }
    return out + 'H';
}

bool crossable(const CrossedCells& cells, int row, int first, int end) {
    for (int t = first; t < end; ++t) {
        const int g = t - cells.origin.column - 1;
        if (g < 0 || g >= cells.drawnColumns) {
            continue;
        }
        const auto i = static_cast<std::size_t>((row - cells.origin.row - 1) * cells.width + g);
        if (!knownOneColumn(cells.shown[i].ch, cells.utf8) ||
            !knownOneColumn(cells.wanted[i].ch, cells.utf8)) {
            return false;
        }
    }
    return true;
}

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
std::string horizontalMove(int fromColumn, int row, int column, const CrossedCells& cells) {
    std::string across = csi(column, 'G');
    if (crossable(cells, row, 1, column)) {
        keepShorter(across, column == 1 ? "\r" : "\r" + csi(column - 1, 'C'));
    }
    if (column == fromColumn) {
        across.clear();
    } else if (column > fromColumn && crossable(cells, row, fromColumn, column)) {
        keepShorter(across, csi(column - fromColumn, 'C'));
    } else if (column < fromColumn && crossable(cells, row, column, fromColumn)) {
        keepShorter(across, csi(fromColumn - column, 'D'));
        keepShorter(across, std::string(static_cast<std::size_t>(fromColumn - column), '\b'));
    }
    return across;
}

}  // namespace

std::string moveBetween(const Cursor& from, int row, int column, const CrossedCells& cells) {
    std::string best = cursorTo(row, column);
    if (from.row == 0) {
        return best;
    }
    keepShorter(best,
                verticalMove(from.row, row) + horizontalMove(from.column, row, column, cells));
    return best;
}

}  // namespace zk
