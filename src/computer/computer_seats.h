#pragma once

// The computer players a run asks for, each over the platform below it, on the machine's
// clock or on one the caller gives (the entries give the game's held clock, so that the
// computer's reactions stand still while the game cannot be seen).

#include <cstdint>
#include <memory>
#include <vector>

#include "computer/computer_player.h"
#include "console/platform.h"

namespace zk {

class ComputerSeats {
public:
    // A player for each side in `sides`, player 1's below player 2's. Returns the platform
    // the game is to run on: `below` itself when no seat is taken. Each run plays afresh: the
    // players' chance is seeded from the machine's random device.
    Platform& over(Platform& below, ComputerSides sides, Strength strength);
    // The same on `clock`, which must outlive the players.
    Platform& over(Platform& below, ComputerSides sides, Strength strength, ComputerClock& clock);

private:
    SteadyClock clock_;
    std::vector<std::unique_ptr<ComputerPlayer>> players_;
};

}  // namespace zk
