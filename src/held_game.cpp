#include "held_game.h"

namespace zk {

double HeldClock::seconds() {
    return static_cast<double>(held_.monotonicNanos()) * 1e-9;
}

HeldGame::HeldGame(Platform& machine, std::array<bool, 2> players, Strength strength)
    : held_(machine), clock_(held_), top_(&seats_.over(held_, players, strength, clock_)) {}

}  // namespace zk
