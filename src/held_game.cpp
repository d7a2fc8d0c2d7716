#include "held_game.h"

#include <random>

namespace zk {

double HeldClock::seconds() {
    return static_cast<double>(held_.monotonicNanos()) * 1e-9;
}

HeldGame::HeldGame(Platform& machine, std::array<bool, 2> players, Strength strength)
    : held_(machine), clock_(held_), top_(&held_) {
    std::random_device seeds;
    const uint64_t seed = (uint64_t{seeds()} << 32) | seeds();
    for (std::size_t player = 0; player < players.size(); ++player) {
        if (players[player]) {
            const ComputerSettings settings{static_cast<int>(player), strength, seed + player};
            players_.push_back(std::make_unique<ComputerPlayer>(*top_, clock_, settings));
            top_ = players_.back().get();
        }
    }
}

}  // namespace zk
