#pragma once

// The machine's platform as a run plays on it: its time held while the game cannot be seen
// (console/held_time.h), and over that the computer players the options ask for, on the same
// held clock, so that their reactions stand still with the game. Both entries make one.

#include "computer/computer_player.h"
#include "computer/computer_seats.h"
#include "console/held_time.h"
#include "fight/match.h"

namespace zk {

// The held platform's clock, in seconds, for the computer players.
class HeldClock final : public ComputerClock {
public:
    explicit HeldClock(Platform& held) : held_(held) {}
    double seconds() override;

private:
    Platform& held_;
};

// Who holds each side of a bout when the computer plays the sides given.
inline SideHolders holdersOf(ComputerSides sides) {
    const auto holder = [](bool taken) { return taken ? Holder::Computer : Holder::People; };
    return {.player1 = holder(sides.player1), .player2 = holder(sides.player2)};
}

class HeldGame {
public:
    // The computer plays the sides given, seated as ComputerSeats seats them.
    HeldGame(Platform& machine, ComputerSides sides, Strength strength);

    // The platform the game is to run on.
    Platform& top() { return *top_; }

private:
    HeldTime held_;
    HeldClock clock_;
    ComputerSeats seats_;
    Platform* top_;
};

}  // namespace zk
