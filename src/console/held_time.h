#pragma once

// The game's time over a platform that may not be seen: while the players cannot see the game
// (Platform::unseen), its clock, its ticks and its waits stand still, so no action frame
// advances and no delay runs on, and the game goes on where it stood once it is seen again.
// The entries put it right over the machine's platform; the computer players above it read its
// clock, so their reactions stand still too. The engine sees a game that is always seen.

#include <cstdint>

#include "console/forwarding_platform.h"

namespace zk {

class HeldTime final : public ForwardingPlatform {
public:
    explicit HeldTime(Platform& below) : ForwardingPlatform(below) {}

    void present(const DisplayImage& image) override;
    uint64_t ticks() override;
    void waitForEvent(uint64_t seenKeyDowns, uint64_t deadlineTick) override;
    uint64_t monotonicNanos() override;
    void waitForKeyUntil(uint64_t deadlineNanos) override;
    void sleepUntil(uint64_t deadlineNanos) override;
    bool unseen() override { return false; }
    void waitWhileUnseen() override { holdWhileUnseen(); }

    // How much of the platform's time has been held so far.
    uint64_t heldNanos() const { return heldNanos_; }

private:
    void holdWhileUnseen();

    uint64_t heldNanos_ = 0;
    uint64_t heldTicks_ = 0;
};

}  // namespace zk
