#include "fight/moves.h"

#include <cstddef>

#include "fight/player1_moves.h"
#include "fight/player2_moves.h"

namespace zk {

const ActionMove* actionMoveOf(Player player, Action action) {
    const ActionMoves& moves = player == Player::One ? player1Moves : player2Moves;
    const auto row = static_cast<std::size_t>(action);
    if (action == Action::None || row >= moves.size()) {
        return nullptr;
    }
    return &moves[row];
}

}  // namespace zk
