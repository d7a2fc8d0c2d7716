#include "console/held_time.h"

namespace zk {

namespace {

uint64_t later(uint64_t deadline, uint64_t by) {
    return deadline >= noDeadline - by ? noDeadline : deadline + by;
}

}  // namespace

// The time the platform spends unseen is taken out of both clocks, so every deadline the
// game set before stays as far ahead of its clock as it was.
void HeldTime::holdWhileUnseen() {
    while (below().unseen()) {
        const uint64_t nanos = below().monotonicNanos();
        const uint64_t tick = below().ticks();
        below().waitWhileUnseen();
        heldNanos_ += below().monotonicNanos() - nanos;
        heldTicks_ += below().ticks() - tick;
    }
}

void HeldTime::present(const DisplayImage& image) {
    below().present(image);
    holdWhileUnseen();
}

uint64_t HeldTime::ticks() {
    return below().ticks() - heldTicks_;
}

uint64_t HeldTime::monotonicNanos() {
    return below().monotonicNanos() - heldNanos_;
}

// Each wait returns early when the game stops being seen (the platform's waits do): the hold
// comes before the caller looks at the clock again.
void HeldTime::waitForEvent(uint64_t seenKeyDowns, uint64_t deadlineTick) {
    holdWhileUnseen();
    below().waitForEvent(seenKeyDowns, later(deadlineTick, heldTicks_));
    holdWhileUnseen();
}

void HeldTime::waitForKeyUntil(uint64_t deadlineNanos) {
    holdWhileUnseen();
    below().waitForKeyUntil(later(deadlineNanos, heldNanos_));
    holdWhileUnseen();
}

void HeldTime::sleepUntil(uint64_t deadlineNanos) {
    holdWhileUnseen();
    below().sleepUntil(later(deadlineNanos, heldNanos_));
    holdWhileUnseen();
}

}  // namespace zk
