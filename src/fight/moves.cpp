#include "fight/moves.h"

#include <cstddef>

namespace zk {

namespace {

constexpr std::size_t rowOf(Action action) {
    return static_cast<std::size_t>(action);
}

// One table per fighter: by action, the routine and, for a counted move, the number of
// frames its figures hold.
template <Player player>
ActionMoves actionMovesOf() {
    const MoveTables& figures = figuresOf<player>();
    ActionMoves moves{};
    moves[rowOf(Action::Quan)] = {playQuan<player>, frameCount(figures.quan)};
    moves[rowOf(Action::Jian)] = {playJian<player>, frameCount(figures.jian)};
    moves[rowOf(Action::Dao)] = {playDao<player>, frameCount(figures.dao)};
    moves[rowOf(Action::Jump)] = {playJumpOf<player>, frameCount(jumpFrames)};
    moves[rowOf(Action::DaJue)] = {.whole = playDaJueOf<player>};
    return moves;
}

const ActionMoves player1Actions = actionMovesOf<Player::One>();
const ActionMoves player2Actions = actionMovesOf<Player::Two>();

}  // namespace

const ActionMove* actionMoveOf(Player player, Action action) {
    const ActionMoves& moves = player == Player::One ? player1Actions : player2Actions;
    const std::size_t row = rowOf(action);
    if (action == Action::None || row >= moves.size()) {
        return nullptr;
    }
    return &moves[row];
}

}  // namespace zk
