#include "computer/bout_view.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zk {

namespace {

constexpr int width = 40;
constexpr int height = 25;
constexpr uint8_t headNormalCode = 1;
constexpr uint8_t headHitCode = 2;

struct Page {
    const std::vector<Cell>& cells;

    // Off the page, and a blank cell, read as a space.
    char at(int row, int column) const {
        if (row < 1 || row > height || column < 1 || column > width) {
            return ' ';
        }
        const Cell& cell = cells[static_cast<std::size_t>((row - 1) * width + column - 1)];
        return cell.blank ? ' ' : static_cast<char>(cell.ch);
    }

    bool isHead(int row, int column) const {
        const char c = at(row, column);
        return c == static_cast<char>(headNormalCode) || c == static_cast<char>(headHitCode);
    }
};

// The status block's four numbers in reading order: HP 1, HP 2, EP 1, EP 2. Read as one text
// from row 4 on, so the block still reads when a frame draws it shifted and wrapped.
std::optional<std::array<int16_t, 4>> readStatus(const Page& page) {
    std::string text;
    for (int row = 4; row <= 9; ++row) {
        for (int column = 1; column <= width; ++column) {
            text += page.at(row, column);
        }
    }
    std::array<int16_t, 4> values{};
    std::size_t from = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string_view label = i < 2 ? "HP:" : "EP:";
        const std::size_t at = text.find(label, from);
        if (at == std::string::npos) {
            return std::nullopt;
        }
        std::size_t p = at + label.size();
        while (p < text.size() && text[p] == ' ') {
            ++p;
        }
        const bool negative = p < text.size() && text[p] == '-';
        p += negative ? 1 : 0;
        if (p == text.size() || text[p] < '0' || text[p] > '9') {
            return std::nullopt;
        }
        int value = 0;
        while (p < text.size() && text[p] >= '0' && text[p] <= '9' && value < 100000) {
            value = value * 10 + (text[p] - '0');
            ++p;
        }
        values[i] = static_cast<int16_t>(negative ? -value : value);
        from = p;
    }
    return values;
}

// One piece of a drawing: a text at a row and at a column relative to the head's.
struct Piece {
    int row;
    int offset;
    std::string_view text;
};

struct Drawing {
    Pose pose;
    int headShift;  // the head's column minus the column the fighter stands at
    std::array<Piece, 3> pieces;
    int pieceCount;
};

// Longest pieces first within each player's list, so a figure is not taken for one whose
// drawing is part of its own.
constexpr Drawing player1Drawings[] = {
    // Its arm is a QUAN hit's with the fist covered; the raised hand behind the head is its own.
    {Pose::DaJue, -1, {{{17, -2, "/-|--|"}, {16, 4, "/"}}}, 2},
    {Pose::Dao4, 0, {{{17, -2, "/-|*|__|"}}}, 1},
    {Pose::Jian4, 0, {{{17, -2, "/-|*|=>"}}}, 1},
    {Pose::Dao2, 0, {{{17, -3, "_||*|-/"}}}, 1},
    {Pose::Dao3, 0, {{{17, -2, "/-||_|"}}}, 1},
    {Pose::QuanHit, 0, {{{17, -2, "/-|--*"}}}, 1},
    {Pose::Jian1, 0, {{{17, -3, "||*|-/"}, {18, -3, "-- |"}, {16, -2, "\\"}}}, 3},
    {Pose::Dao1, 0, {{{17, -3, "||*|-/"}, {18, -3, "-- |"}, {16, -2, "|"}}}, 3},
    {Pose::Jian2, 0, {{{17, -3, "||*|-/"}, {18, -3, "\\/ |"}}}, 2},
    {Pose::Jian3, 0, {{{17, -2, "/-|=>"}}}, 1},
    // Player 2's figure, drawn after, covers the right of these at the closest distances.
    {Pose::QuanWindup, 0, {{{17, -2, "/-|"}, {18, -1, "/|"}}}, 2},
    {Pose::Standing, 0, {{{17, -2, "/-|-/"}, {18, -1, " |"}}}, 2},
};

constexpr Drawing player2Drawings[] = {
    // The beam's first step covers the left end of the arm.
    {Pose::DaJue, 1, {{{17, -2, "--|--"}}}, 1},
    {Pose::Dao4, 0, {{{17, -5, "|__|*|-\\"}}}, 1},
    {Pose::Jian4, 0, {{{17, -4, "<=|*|-\\"}}}, 1},
    {Pose::Dao2, 0, {{{17, -2, "\\-|*||_"}, {18, 0, "| |__|"}}}, 2},
    {Pose::Dao3, 0, {{{17, -1, "|_||-\\"}}}, 1},
    {Pose::QuanHit, 0, {{{17, -3, "*--|-\\"}}}, 1},
    {Pose::Dao1, 0, {{{16, 1, " |__|"}, {17, -2, "\\-|*||"}}}, 2},
    {Pose::Jian1, 0, {{{16, 1, " /\\"}, {17, -2, "\\-|*||"}}}, 2},
    {Pose::Jian2, 0, {{{17, -2, "\\-|*||"}, {18, 0, "| \\/"}}}, 2},
    {Pose::Jian3, 0, {{{17, -2, "<=|-\\"}}}, 1},
    {Pose::QuanWindup, 0, {{{17, 0, "|-\\"}, {18, 0, "|\\"}}}, 2},
    {Pose::Standing, 0, {{{17, -2, "\\-|-\\"}, {18, 0, "| "}}}, 2},
};

// A figure drawn over another: the cells of the drawing by which the one on top was read.
struct Cover {
    const Drawing* drawing = nullptr;
    int head = 0;

    bool hides(int row, int column) const {
        if (drawing == nullptr) {
            return false;
        }
        const std::span<const Piece> pieces(drawing->pieces.data(),
                                            static_cast<std::size_t>(drawing->pieceCount));
        return std::any_of(pieces.begin(), pieces.end(), [&](const Piece& piece) {
            const int from = head + piece.offset;
            return piece.row == row && column >= from &&
                   column < from + static_cast<int>(piece.text.size());
        });
    }
};

// Every cell of the drawing shows as drawn, but those the cover hides.
bool drawn(const Page& page, const Drawing& drawing, int head, const Cover& cover) {
    const std::span<const Piece> pieces(drawing.pieces.data(),
                                        static_cast<std::size_t>(drawing.pieceCount));
    return std::all_of(pieces.begin(), pieces.end(), [&](const Piece& piece) {
        for (std::size_t i = 0; i < piece.text.size(); ++i) {
            const int column = head + piece.offset + static_cast<int>(i);
            if (page.at(piece.row, column) != piece.text[i] && !cover.hides(piece.row, column)) {
                return false;
            }
        }
        return true;
    });
}

// Whether any cell of the drawing lies under the cover.
bool overlaps(const Drawing& drawing, int head, const Cover& cover) {
    const std::span<const Piece> pieces(drawing.pieces.data(),
                                        static_cast<std::size_t>(drawing.pieceCount));
    return std::any_of(pieces.begin(), pieces.end(), [&](const Piece& piece) {
        for (std::size_t i = 0; i < piece.text.size(); ++i) {
            if (cover.hides(piece.row, head + piece.offset + static_cast<int>(i))) {
                return true;
            }
        }
        return false;
    });
}

std::span<const Drawing> drawingsOf(Side side) {
    return side == Side::Player1 ? std::span<const Drawing>(player1Drawings) : player2Drawings;
}

// The first drawing shown whole at this head, if any.
const Drawing* drawingAt(const Page& page, Side side, int head) {
    for (const Drawing& drawing : drawingsOf(side)) {
        if (drawn(page, drawing, head, Cover{})) {
            return &drawing;
        }
    }
    return nullptr;
}

// Under a cover several drawings can agree with what still shows: only one of them, or
// several of the same pose and column, is a reading; else the figure is not read.
const Drawing* drawingUnder(const Page& page, Side side, int head, const Cover& cover) {
    const Drawing* found = nullptr;
    for (const Drawing& drawing : drawingsOf(side)) {
        if (!drawn(page, drawing, head, cover)) {
            continue;
        }
        if (found != nullptr &&
            (found->pose != drawing.pose || found->headShift != drawing.headShift)) {
            return nullptr;
        }
        found = &drawing;
    }
    return found;
}

bool jumping(const Page& page, int head) {
    return page.isHead(12, head) || page.isHead(13, head);
}

FighterSight sightOf(int head, const Drawing* drawing) {
    FighterSight sight{true, static_cast<int16_t>(head), Pose::Unknown};
    if (drawing != nullptr) {
        sight.pose = drawing->pose;
        sight.column = static_cast<int16_t>(head - drawing->headShift);
    }
    return sight;
}

// The figure whose head is in this column, alone on the screen: a jump lifts the head to
// row 12 or 13.
FighterSight readFigure(const Page& page, Side side, int head) {
    if (jumping(page, head)) {
        return {true, static_cast<int16_t>(head), Pose::Jump};
    }
    return sightOf(head, drawingAt(page, side, head));
}

// Both figures. The one drawn last shows whole; the other only where the first leaves it
// uncovered, and a drawing that completes one of the other's (player 2's arm over player 1's
// fist makes a beam's arm) must not be taken for it. Player 2 is drawn last unless player 1
// moves alone.
std::array<FighterSight, 2> readBoth(const Page& page, int head1, int head2) {
    const bool jump1 = jumping(page, head1);
    const bool jump2 = jumping(page, head2);
    const Drawing* whole1 = jump1 ? nullptr : drawingAt(page, Side::Player1, head1);
    const Drawing* whole2 = jump2 ? nullptr : drawingAt(page, Side::Player2, head2);
    const Drawing* drawing1 = whole1;
    const Drawing* drawing2 = whole2;
    if (whole2 != nullptr && (whole1 == nullptr || overlaps(*whole1, head1, {whole2, head2}))) {
        drawing1 = jump1 ? nullptr : drawingUnder(page, Side::Player1, head1, {whole2, head2});
    } else if (whole1 != nullptr &&
               (whole2 == nullptr || overlaps(*whole2, head2, {whole1, head1}))) {
        drawing2 = jump2 ? nullptr : drawingUnder(page, Side::Player2, head2, {whole1, head1});
    }
    std::array<FighterSight, 2> sights{sightOf(head1, drawing1), sightOf(head2, drawing2)};
    if (jump1) {
        sights[0].pose = Pose::Jump;
    }
    if (jump2) {
        sights[1].pose = Pose::Jump;
    }
    return sights;
}

// Columns holding a head anywhere a head can be drawn, left to right.
std::vector<int> headColumns(const Page& page) {
    std::vector<int> columns;
    for (int column = 1; column <= width; ++column) {
        for (int row = 12; row <= 16; ++row) {
            if (page.isHead(row, column)) {
                columns.push_back(column);
                break;
            }
        }
    }
    return columns;
}

}  // namespace

BoutView readBoutView(const DisplayImage& image) {
    BoutView view;
    if (image.mode != ScreenMode::GameMode || image.width != width || image.height != height ||
        image.cells == nullptr || image.cells->size() != std::size_t{width * height}) {
        return view;
    }
    const Page page{*image.cells};
    const auto status = readStatus(page);
    if (!status) {
        return view;
    }
    view.bout = true;
    view.hp = {(*status)[0], (*status)[1]};
    view.ep = {(*status)[2], (*status)[3]};
    const std::vector<int> heads = headColumns(page);
    if (heads.size() >= 2) {
        // Player 1 always stands left of player 2, at least three columns apart.
        const std::array<FighterSight, 2> both = readBoth(page, heads.front(), heads.back());
        view.fighters[0] = both[0];
        view.fighters[1] = both[1];
    } else if (heads.size() == 1) {
        // One head: the other is covered or not drawn in this frame. Whose it is shows in
        // which figure it belongs to.
        FighterSight left = readFigure(page, Side::Player1, heads.front());
        FighterSight right = readFigure(page, Side::Player2, heads.front());
        if (right.pose != Pose::Unknown && left.pose == Pose::Unknown) {
            view.fighters[1] = right;
        } else if (left.pose != Pose::Unknown && right.pose == Pose::Unknown) {
            view.fighters[0] = left;
        }
    }
    return view;
}

bool inMove(Pose pose) {
    return pose != Pose::Unknown && pose != Pose::Standing;
}

bool hitComing(Pose pose) {
    switch (pose) {
        case Pose::QuanWindup:
        case Pose::QuanHit:  // the second frame's hit is followed by the fourth's
        case Pose::Jian1:
        case Pose::Jian2:
        case Pose::Jian3:
        case Pose::Dao1:
        case Pose::Dao2:
        case Pose::Dao3:
            return true;
        default:
            return false;
    }
}

bool movePending(Pose pose) {
    return hitComing(pose) || pose == Pose::Jump;
}

int16_t reachOf(Pose pose, Side side) {
    switch (pose) {
        case Pose::Jian1:
        case Pose::Jian2:
        case Pose::Jian3:
        case Pose::Jian4:
            return 6;
        case Pose::Dao1:
        case Pose::Dao2:
        case Pose::Dao3:
        case Pose::Dao4:
            return side == Side::Player1 ? 5 : 6;  // player 2's DAO reaches one column further
        case Pose::QuanWindup:
        case Pose::QuanHit:
            return 5;
        default:
            return 0;
    }
}

}  // namespace zk
