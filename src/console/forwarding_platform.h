#pragma once

// A platform that passes every call of the seam on to the one below it: the base of the
// decorators that watch frames or add keys (the computer player, the benchmarks' and tests'
// watchers). A new call of the seam is forwarded here once, for all of them.

#include "console/platform.h"

namespace zk {

class ForwardingPlatform : public Platform {
public:
    explicit ForwardingPlatform(Platform& below) : below_(below) {}

    bool supportsMode(ScreenMode mode) override;
    void present(const DisplayImage& image) override;
    void bell() override;
    KeyQueue& keyQueue() override;
    TimeOfDay timeOfDay() override;
    uint64_t ticks() override;
    void waitForEvent(uint64_t seenKeyDowns, uint64_t deadlineTick) override;
    uint64_t monotonicNanos() override;
    void waitForKeyUntil(uint64_t deadlineNanos) override;
    void sleepUntil(uint64_t deadlineNanos) override;
    bool unseen() override;
    void waitWhileUnseen() override;
    PollObserver* pollObserver() override;

protected:
    Platform& below() { return below_; }

private:
    Platform& below_;
};

}  // namespace zk
