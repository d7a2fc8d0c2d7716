#include "fight/pieces.h"

#include "console/text_screen.h"

namespace zk {

namespace {

// A piece whose start may lie left of column 1: the part on the screen is drawn from
// column 1 and the cursor ends where the whole text would have left it, so the prints that
// follow land in their usual cells. A piece with nothing on the screen is located as usual
// (and so refused like any other column off the screen).
void pieceFromLeftEdge(Console& console, int row, int column, std::string_view text,
                       Separator separator) {
    const int hidden = 1 - column;
    if (hidden <= 0 || static_cast<std::size_t>(hidden) >= text.size()) {
        piece(console, row, column, text, separator);
        return;
    }
    piece(console, row, 1, text.substr(static_cast<std::size_t>(hidden)), separator);
}

void drawPiece(Console& console, int16_t fighterColumn, const Piece& p) {
    // Summed in 16 bits as the game's numbers are: a sum past the range wraps to a column far
    // off the screen, which locate refuses, and which a tab takes modulo the row.
    const auto column = static_cast<int16_t>(fighterColumn + p.offset);
    switch (p.place) {
        case Place::At:
            piece(console, p.row, column, p.text, p.separator);
            return;
        case Place::FromLeftEdge:
            pieceFromLeftEdge(console, p.row, column, p.text, p.separator);
            return;
        case Place::Then:
            printItem(console, p.text, p.separator);
            return;
        case Place::TabFromColumnOne:
            locate(console, p.row, static_cast<int16_t>(1));
            [[fallthrough]];
        case Place::Tab:
            tabTo(console, column);
            printItem(console, p.text, p.separator);
            return;
    }
}

}  // namespace

void drawPieces(Console& console, int16_t column, std::span<const Piece> pieces) {
    for (const Piece& p : pieces) {
        drawPiece(console, column, p);
    }
}

}  // namespace zk
