#pragma once

// The machine's platform as a run plays on it: its time held while the game cannot be seen
// (console/held_time.h), and over that the computer players the options ask for, on the same
// held clock, so that their reactions stand still with the game. Both entries make one.

#include <array>

#include "console/held_time.h"
#include "opponent/computer_player.h"
#include "opponent/computer_seats.h"

namespace zk {

// The held platform's clock, in seconds, for the computer players.
class HeldClock final : public OpponentClock {
public:
    explicit HeldClock(Platform& held) : held_(held) {}
    double seconds() override;

private:
    Platform& held_;
};

class HeldGame {
public:
    // players[0]: the computer plays player 1; players[1]: player 2, seated as ComputerSeats
    // seats them.
    HeldGame(Platform& machine, std::array<bool, 2> players, Strength strength);

    // The platform the game is to run on.
    Platform& top() { return *top_; }

private:
    HeldTime held_;
    HeldClock clock_;
    ComputerSeats seats_;
    Platform* top_;
};

}  // namespace zk
