#pragma once

// Both fighters' move routines, called by the scheduler only, and its table of them. Each
// draws its fighter's figure for one frame on page 0 relative to the fighter's column and, in
// a hit frame, settles the hit. The frame number is whole-valued; a number outside the move's
// frames does nothing. The fighters differ only in their figures.

#include "fight/game.h"
#include "fight/jump.h"
#include "fight/match.h"
#include "fight/move_model.h"
#include "fight/player1_moves.h"
#include "fight/player2_moves.h"

namespace zk {

template <Player player>
const MoveTables& figuresOf() {
    return player == Player::One ? player1MoveTables : player2MoveTables;
}

template <Player player>
void playQuan(Game& game, float frame) {
    playMove(game, player, figuresOf<player>().quan, frame);
}

template <Player player>
void playJian(Game& game, float frame) {
    playMove(game, player, figuresOf<player>().jian, frame);
}

template <Player player>
void playDao(Game& game, float frame) {
    playMove(game, player, figuresOf<player>().dao, frame);
}

template <Player player>
void playJumpOf(Game& game, float frame) {
    playJump(game, player, frame);
}

template <Player player>
void playDaJueOf(Game& game) {
    playDaJue(game, player, figuresOf<player>().daJue);
}

// Each move's routine by its fighter and name, for the tests that play one move alone; the
// scheduler reaches them through actionMoveOf.
inline constexpr auto& player1Quan = playQuan<Player::One>;
inline constexpr auto& player1Jian = playJian<Player::One>;
inline constexpr auto& player1Dao = playDao<Player::One>;
inline constexpr auto& player1Jump = playJumpOf<Player::One>;
inline constexpr auto& player1DaJue = playDaJueOf<Player::One>;

inline constexpr auto& player2Quan = playQuan<Player::Two>;
inline constexpr auto& player2Jian = playJian<Player::Two>;
inline constexpr auto& player2Dao = playDao<Player::Two>;
inline constexpr auto& player2Jump = playJumpOf<Player::Two>;
inline constexpr auto& player2DaJue = playDaJueOf<Player::Two>;

// The row of the fighter's table of actions for its action in progress: the routine and the
// frame count. Null for None and for any value outside the list (a saved game may hold one),
// which do nothing.
const ActionMove* actionMoveOf(Player player, Action action);

}  // namespace zk
