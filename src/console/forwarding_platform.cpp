/*
 * Each call goes unchanged to the platform below and its result comes straight back, so in a stack
 * of decorators a call sinks until one of them overrides it.
 */
#include "console/forwarding_platform.h"

namespace zk {

bool ForwardingPlatform::supportsMode(ScreenMode mode) {
    return below_.supportsMode(mode);
}

void ForwardingPlatform::present(const DisplayImage& image) {
    below_.present(image);
}

void ForwardingPlatform::bell() {
    below_.bell();
}

KeyQueue& ForwardingPlatform::keyQueue() {
    return below_.keyQueue();
}

TimeOfDay ForwardingPlatform::timeOfDay() {
    return below_.timeOfDay();
}

uint64_t ForwardingPlatform::ticks() {
    return below_.ticks();
}

// The deadline counts in the lower platform's ticks, so a subclass that shifts ticks() must shift
// the deadline back before it gets here, as HeldTime does.
void ForwardingPlatform::waitForEvent(uint64_t seenKeyDowns, uint64_t deadlineTick) {
    below_.waitForEvent(seenKeyDowns, deadlineTick);
}

uint64_t ForwardingPlatform::monotonicNanos() {
    return below_.monotonicNanos();
}

void ForwardingPlatform::waitForKeyUntil(uint64_t deadlineNanos) {
    below_.waitForKeyUntil(deadlineNanos);
}

void ForwardingPlatform::sleepUntil(uint64_t deadlineNanos) {
    below_.sleepUntil(deadlineNanos);
}

bool ForwardingPlatform::unseen() {
    return below_.unseen();
}

void ForwardingPlatform::waitWhileUnseen() {
    below_.waitWhileUnseen();
}

PollObserver* ForwardingPlatform::pollObserver() {
    return below_.pollObserver();
}

}  // namespace zk
