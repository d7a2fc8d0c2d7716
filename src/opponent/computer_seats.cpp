/*
 * Wraps the platform in one computer player per seat taken; with both, player 2's wraps player
 * 1's.
 */
#include "opponent/computer_seats.h"

#include <random>

namespace zk {

Platform& ComputerSeats::over(Platform& below, std::array<bool, 2> players, Strength strength) {
    std::random_device seeds;
    const uint64_t seed = (uint64_t{seeds()} << 32) | seeds();
    Platform* top = &below;
    for (int player = 0; player < 2; ++player) {
        if (players[static_cast<std::size_t>(player)]) {
            // Different seeds keep two computers from rolling alike.
            const ComputerSettings settings{player, strength, seed + static_cast<uint64_t>(player)};
            // Held by pointer: growing the vector must not move a player the next one wraps.
            players_.push_back(std::make_unique<ComputerPlayer>(*top, clock_, settings));
            top = players_.back().get();
        }
    }
    return *top;
}

}  // namespace zk
