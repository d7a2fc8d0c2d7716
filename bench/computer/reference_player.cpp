/*
 * Chooses at most one key from what the player sees, by tests in order of urgency: step back, let
 * its own move finish, fire, then close in or punch. referenceStyle() pairs that choice with human
 * timing.
 */
#include "reference_player.h"

#include "computer/side_keys.h"

namespace zk {

namespace {

std::vector<char> referenceKeys(Side side, const BoutView& view, Memory& memory, Dice& /*dice*/) {
    const SideKeys keys = sideKeys(side);
    const FighterSight& me = view.fighters[indexOf(side)];
    const FighterSight& foe = view.fighters[indexOf(otherSide(side))];
    const int distance = memory.column[1] - memory.column[0];
    // Player 1 steps left down to column 4, player 2 right up to column 36.
    const bool roomBehind = side == Side::Player1 ? memory.column[0] > 4 : memory.column[1] < 36;
    // With no room behind, it falls through and fights on.
    if (foe.seen && hitComing(foe.pose) && distance <= 6 && roomBehind) {
        return {keys.away};
    }
    if (me.seen && movePending(me.pose)) {
        return {};
    }
    if (view.ep[indexOf(side)] >= 40) {
        return {keys.daJue};
    }
    // At distance 6 it walks in, at 5 it punches.
    return {distance > 5 ? keys.toward : keys.quan};
}

}  // namespace

PlayStyle referenceStyle() {
    return {{humanLimits.leastReaction, 0.150, humanLimits.leastInterval}, referenceKeys};
}

}  // namespace zk
