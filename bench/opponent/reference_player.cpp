/*
 * Turns the player's view of the bout into one key or none, the first test that holds deciding,
 * and hands that rule over with its reaction times as a play style.
 */
#include "reference_player.h"

#include "opponent/side_keys.h"

namespace zk {

namespace {

std::vector<char> referenceKeys(int player, const BoutView& view, Memory& memory, Dice& /*dice*/) {
    const SideKeys keys = sideKeys(player);
    const FighterSight& me = view.fighters[static_cast<std::size_t>(player)];
    // Players are 0 and 1, so 1 - player is the other one; another number would index outside the
    // pair.
    const FighterSight& foe = view.fighters[static_cast<std::size_t>(1 - player)];
    const int distance = memory.column[1] - memory.column[0];
    // Player 1 steps left down to column 4, player 2 right up to column 36.
    const bool roomBehind = player == 0 ? memory.column[0] > 4 : memory.column[1] < 36;
    if (foe.seen && hitComing(foe.pose) && distance <= 6 && roomBehind) {
        return {keys.away};
    }
    if (me.seen && movePending(me.pose)) {
        return {};
    }
    // Reached only when no move of its own is seen pending.
    if (view.ep[static_cast<std::size_t>(player)] >= 40) {
        return {keys.daJue};
    }
    return {distance > 5 ? keys.toward : keys.quan};
}

}  // namespace

PlayStyle referenceStyle() {
    return {{humanLimits.leastReaction, 0.150, humanLimits.leastInterval}, referenceKeys};
}

}  // namespace zk
