#include "computer/computer_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace zk {

namespace {

constexpr double ticksPerSecond = 18.2;
// How long to wait for a frame that shows what a key did before choosing again without one
// (a refused step in an idle frame changes nothing, so no frame follows it).
constexpr double patience = 0.3;

}  // namespace

double SteadyClock::seconds() {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

PlayStyle styleOf(Strength strength) {
    return {timingOf(strength),
            [strength](Side side, const BoutView& view, Memory& memory, Dice& dice) {
                return chooseKeys(strength, side, view, memory, dice);
            }};
}

ComputerPlayer::ComputerPlayer(Platform& below, ComputerClock& clock, ComputerSettings settings)
    : ComputerPlayer(below, clock, settings.side, settings.seed, styleOf(settings.strength)) {}

ComputerPlayer::ComputerPlayer(Platform& below, ComputerClock& clock, Side side, uint64_t seed,
                               PlayStyle style)
    : ForwardingPlatform(below),
      clock_(clock),
      side_(side),
      style_(std::move(style)),
      dice_{seed} {}

void ComputerPlayer::present(const DisplayImage& image) {
    below().present(image);
    const double now = clock_.seconds();
    view_ = readBoutView(image);
    seenAt_ = now;
    if (!view_.bout) {
        // Menus, names and saves are the people's: nothing planned in a bout outlives it.
        plan_.clear();
        return;
    }
    remember(memory_, view_, side_);
    act(now);
}

void ComputerPlayer::waitForEvent(uint64_t seenKeyDowns, uint64_t deadlineTick) {
    act(clock_.seconds());
    if (below().keyQueue().keyDowns() != seenKeyDowns) {
        return;
    }
    uint64_t until = deadlineTick;
    if (looksAhead()) {
        const double ahead = (nextLook() - clock_.seconds()) * ticksPerSecond;
        // A look already due wakes at the next tick (a negative count has no unsigned value).
        const uint64_t wake =
            below().ticks() + static_cast<uint64_t>(std::max(1.0, std::ceil(ahead)));
        until = std::min(until, wake);
    }
    below().waitForEvent(seenKeyDowns, until);
    act(clock_.seconds());
}

// An action frame's wait: the computer's key goes in at its moment, so the frame takes it
// then, as it would take a person's.
void ComputerPlayer::waitForKeyUntil(uint64_t deadlineNanos) {
    act(clock_.seconds());
    if (!below().keyQueue().empty()) {
        return;
    }
    below().waitForKeyUntil(nextLookNanos(deadlineNanos));
    act(clock_.seconds());
}

// A delay takes no key, but a person's fingers do not stop for it: keys pressed meanwhile
// wait in the queue. Returning early is allowed; the caller sleeps on to its deadline.
void ComputerPlayer::sleepUntil(uint64_t deadlineNanos) {
    act(clock_.seconds());
    below().sleepUntil(nextLookNanos(deadlineNanos));
    act(clock_.seconds());
}

// Whether a wait is to end at the computer's next look. While a key waits in the queue the
// computer can press nothing, and only this thread, after the wait, can take that key: a
// wait cut short then would only come back to the same full queue, again and again.
bool ComputerPlayer::looksAhead() {
    return view_.bout && below().keyQueue().empty();
}

// The deadline, cut to the computer's next look in a bout.
uint64_t ComputerPlayer::nextLookNanos(uint64_t deadlineNanos) {
    if (!looksAhead()) {
        return deadlineNanos;
    }
    const double ahead = std::max(0.0, nextLook() - clock_.seconds());
    const uint64_t wake = below().monotonicNanos() + static_cast<uint64_t>(ahead * 1e9) + 1;
    return std::min(deadlineNanos, wake);
}

double ComputerPlayer::nextLook() const {
    return plan_.empty() ? lookAgainAt_ : dueAt(plan_.front());
}

// A key planned for a moment already past still keeps its distance from the one before.
double ComputerPlayer::dueAt(const Press& press) const {
    return std::max(press.at, lastPress_ + style_.timing.leastInterval);
}

void ComputerPlayer::act(double now) {
    if (!view_.bout) {
        return;
    }
    KeyQueue& keys = below().keyQueue();
    for (;;) {
        if (plan_.empty()) {
            if (seenAt_ <= decidedOn_ && now < lookAgainAt_) {
                return;
            }
            decide(now);
            if (plan_.empty()) {
                return;
            }
        }
        const Press press = plan_.front();
        if (now < dueAt(press)) {
            return;
        }
        // A key already waiting goes first, as it would under a person's fingers: a "p" in
        // the queue is read before the computer's digit can land in the pause menu.
        if (!keys.pushIfEmpty(Key{static_cast<uint8_t>(press.key), 0, KeySeat::Computer})) {
            return;
        }
        plan_.pop_front();
        lastPress_ = now;
        if (observer_ != nullptr) {
            observer_->pressed(press.key, press.seenAt, now);
        }
        if (plan_.empty()) {
            decidedOn_ = now;
            lookAgainAt_ = now + patience;
        }
    }
}

// Chooses from the last frame; its keys follow no sooner than a reaction after that frame
// was shown and no closer together than a person's fingers allow.
void ComputerPlayer::decide(double now) {
    const std::vector<char> keys = style_.choose(side_, view_, memory_, dice_);
    decidedOn_ = seenAt_;
    if (keys.empty()) {
        lookAgainAt_ = now + patience;
        return;
    }
    const double reaction =
        style_.timing.leastReaction + style_.timing.reactionSpread * dice_.unit();
    double at = std::max(seenAt_ + reaction, lastPress_ + style_.timing.leastInterval);
    for (const char key : keys) {
        plan_.push_back({key, at, seenAt_});
        at += style_.timing.leastInterval;
    }
}

}  // namespace zk
