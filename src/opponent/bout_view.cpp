#include "opponent/bout_view.h"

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

    bool shows(int row, int column, std::string_view text) const {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (at(row, column + static_cast<int>(i)) != text[i]) {
                return false;
            }
        }
        return true;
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
    {Pose::DaJue, -1, {{{17, -2, "/-|--|"}}}, 1},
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
    {Pose::Standing, 0, {{{17, -2, "/-|"}, {18, -1, " |"}}}, 2},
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

bool drawn(const Page& page, const Drawing& drawing, int head) {
    const std::span<const Piece> pieces(drawing.pieces.data(),
                                        static_cast<std::size_t>(drawing.pieceCount));
    return std::all_of(pieces.begin(), pieces.end(), [&](const Piece& piece) {
        return page.shows(piece.row, head + piece.offset, piece.text);
    });
}

// The figure whose head is in this column: a jump lifts the head to row 12 or 13.
FighterSight readFigure(const Page& page, int player, int head) {
    FighterSight sight{true, static_cast<int16_t>(head), Pose::Unknown};
    if (page.isHead(12, head) || page.isHead(13, head)) {
        sight.pose = Pose::Jump;
        return sight;
    }
    const std::span<const Drawing> drawings =
        player == 0 ? std::span<const Drawing>(player1Drawings) : player2Drawings;
    for (const Drawing& drawing : drawings) {
        if (drawn(page, drawing, head)) {
            sight.pose = drawing.pose;
            sight.column = static_cast<int16_t>(head - drawing.headShift);
            return sight;
        }
    }
    return sight;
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
        view.fighters[0] = readFigure(page, 0, heads.front());
        view.fighters[1] = readFigure(page, 1, heads.back());
    } else if (heads.size() == 1) {
        // One head: the other is covered or not drawn in this frame. Whose it is shows in
        // which figure it belongs to.
        FighterSight left = readFigure(page, 0, heads.front());
        FighterSight right = readFigure(page, 1, heads.front());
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

int16_t reachOf(Pose pose, int player) {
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
            return player == 0 ? 5 : 6;  // player 2's DAO reaches one column further
        case Pose::QuanWindup:
        case Pose::QuanHit:
            return 5;
        default:
            return 0;
    }
}

}  // namespace zk
