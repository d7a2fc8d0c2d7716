#pragma once

// A computer player as a person at the keyboard would be one: it looks at each frame the
// console presents and, on its own clock, puts its side's keys into the key queue. It sits
// between the console and any platform (terminal, browser, the tests' scripted one) and
// passes every call of the seam through, so neither the engine nor the screens know it is
// there, and it can read nothing the screen does not show.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "computer/bout_view.h"
#include "computer/dice.h"
#include "computer/strength.h"
#include "computer/tactics.h"
#include "console/forwarding_platform.h"

namespace zk {

// Seconds from any origin, never going back.
struct ComputerClock {
    virtual ~ComputerClock() = default;
    virtual double seconds() = 0;
};

// The machine's monotonic clock.
class SteadyClock final : public ComputerClock {
public:
    double seconds() override;
};

// Told of every key the player presses: when the frame it answers was shown, and when the
// key went into the queue.
struct PressObserver {
    virtual ~PressObserver() = default;
    virtual void pressed(char key, double seenAt, double pressedAt) = 0;
};

struct ComputerSettings {
    Side side = Side::Player2;
    Strength strength = Strength::Medium;
    uint64_t seed = 0;
};

// How a player chooses and how quick its fingers are: a strength's, or (for the benchmark's
// players) any other on the same eyes and clock.
struct PlayStyle {
    Timing timing;
    std::function<std::vector<char>(Side side, const BoutView& view, Memory& memory, Dice& dice)>
        choose;
};

PlayStyle styleOf(Strength strength);

class ComputerPlayer final : public ForwardingPlatform {
public:
    ComputerPlayer(Platform& below, ComputerClock& clock, ComputerSettings settings);
    ComputerPlayer(Platform& below, ComputerClock& clock, Side side, uint64_t seed,
                   PlayStyle style);

    void observePresses(PressObserver* observer) { observer_ = observer; }

    // Every other call goes on to the platform below unchanged; these look and press.
    void present(const DisplayImage& image) override;
    void waitForEvent(uint64_t seenKeyDowns, uint64_t deadlineTick) override;
    void waitForKeyUntil(uint64_t deadlineNanos) override;
    void sleepUntil(uint64_t deadlineNanos) override;

private:
    struct Press {
        char key;
        double at;
        double seenAt;
    };

    void act(double now);
    void decide(double now);
    double nextLook() const;
    bool looksAhead();
    uint64_t nextLookNanos(uint64_t deadlineNanos);
    double dueAt(const Press& press) const;

    ComputerClock& clock_;
    Side side_;
    PlayStyle style_;
    Dice dice_;
    Memory memory_;
    PressObserver* observer_ = nullptr;

    BoutView view_;           // the last frame presented
    double seenAt_ = 0.0;     // when it was
    std::deque<Press> plan_;  // keys chosen and not yet pressed
    double lastPress_ = -1e9;
    double decidedOn_ = -1e9;   // a new choice waits for a frame shown after this
    double lookAgainAt_ = 0.0;  // or until then, when no new frame comes
};

}  // namespace zk
