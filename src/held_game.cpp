/*
 * Layers held time, then the computer seats, over the machine's platform.
 */
#include "held_game.h"

namespace zk {

double HeldClock::seconds() {
    return static_cast<double>(held_.monotonicNanos()) * 1e-9;
}

// Needs held_, clock_ and seats_ declared before top_, whose initialiser uses all three.
HeldGame::HeldGame(Platform& machine, ComputerSides sides, Strength strength)
    : held_(machine), clock_(held_), top_(&seats_.over(held_, sides, strength, clock_)) {}

}  // namespace zk
