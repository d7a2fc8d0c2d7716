/*
 * Wraps a platform in one computer player per chosen side, each built over the last, and returns
 * the outermost.
 */
#include "computer/computer_seats.h"

#include <random>

namespace zk {

Platform& ComputerSeats::over(Platform& below, ComputerSides sides, Strength strength) {
    return over(below, sides, strength, clock_);
}

Platform& ComputerSeats::over(Platform& below, ComputerSides sides, Strength strength,
                              ComputerClock& clock) {
    std::random_device seeds;
    const uint64_t seed = (uint64_t{seeds()} << 32) | seeds();
    Platform* top = &below;
    for (const Side side : {Side::Player1, Side::Player2}) {
        if (plays(sides, side)) {
            // Adding the index gives two players from one call different seeds, so their dice
            // differ.
            const ComputerSettings settings{side, strength, seed + indexOf(side)};
            players_.push_back(std::make_unique<ComputerPlayer>(*top, clock, settings));
            // The player lives on the heap, so this pointer survives the vector's growth.
            top = players_.back().get();
        }
    }
    return *top;
}

}  // namespace zk
