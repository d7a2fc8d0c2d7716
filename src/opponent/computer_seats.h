#pragma once

// The computer players a run asks for, each over the platform below it, on the machine's
// clock or on one the caller gives (the entries give the game's held clock, so that the
// computer's reactions stand still while the game cannot be seen).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "console/platform.h"
#include "opponent/computer_player.h"

namespace zk {

class ComputerSeats {
public:
    // players[0]: the computer plays player 1; players[1]: player 2. Returns the platform
    // the game is to run on: `below` itself when no seat is taken. Each run plays afresh: the
    // players' chance is seeded from the machine's random device.
    Platform& over(Platform& below, std::array<bool, 2> players, Strength strength);
    // The same on `clock`, which must outlive the players.
    Platform& over(Platform& below, std::array<bool, 2> players, Strength strength,
                   OpponentClock& clock);

private:
    SteadyClock clock_;
    std::vector<std::unique_ptr<ComputerPlayer>> players_;
};

}  // namespace zk
