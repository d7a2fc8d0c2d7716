#include "fight/pace.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "console/clock_chance.h"
#include "console/keyboard.h"
#include "console/text_screen.h"

namespace zk {

namespace {

constexpr uint64_t most = std::numeric_limits<uint64_t>::max();

// Long enough for a count of a few thousand reads even on a slow clock, short enough not to
// be noticed before a bout.
constexpr float briefTiming = 0.2f;

uint64_t addClamped(uint64_t a, uint64_t b) {
    return b > most - a ? most : a + b;
}

// n of something that lasts `each` nanoseconds; a speed factor from a file may make that
// longer than the clock can count, and a length past its range is held at its largest.
uint64_t nanosOf(uint64_t n, double each) {
    const double nanos = static_cast<double>(n) * each;
    if (!(nanos > 0.0)) {
        return 0;
    }
    if (nanos >= pastLargestCount) {
        return most;
    }
    return static_cast<uint64_t>(std::llround(nanos));
}

uint64_t timeOfPoll(const PacedFrame& frame, uint64_t poll) {
    return addClamped(frame.start, nanosOf(poll, frame.pollNanos));
}

// The poll whose time is the first at or after `now`: the one the spinning loop was at.
uint64_t pollAt(const PacedFrame& frame, uint64_t now) {
    if (now <= frame.start || !(frame.pollNanos > 0.0)) {
        return 0;
    }
    const double poll = std::ceil(static_cast<double>(now - frame.start) / frame.pollNanos);
    return poll >= pastLargestCount ? most : static_cast<uint64_t>(poll);
}

// Where a paced wait of `length` starts: where the last one ended, while no key wait came
// between, so lateness is made up in the next wait instead of adding up over a bout; after a
// stall as long as the wait itself (the terminal stopped, the machine asleep) the pace starts
// afresh.
uint64_t pacedStart(const Console& console, uint64_t now, uint64_t length) {
    const PaceClock& pace = console.pace;
    const bool chained = pace.started && pace.keyWaitsAtLastEnd == console.keyWaits;
    if (chained && length > 0 && now < addClamped(pace.lastEnd, length)) {
        return pace.lastEnd;
    }
    return now;
}

void endPacedWait(Console& console, uint64_t end) {
    console.pace.lastEnd = end;
    console.pace.keyWaitsAtLastEnd = console.keyWaits;
    console.pace.started = true;
}

}  // namespace

int32_t countClockReads(Game& game, float seconds) {
    Console& console = game.console;
    float last = clockSeconds(console);
    float end = last + seconds;
    // The time of the reads counted: from just after the first to just after the last.
    const uint64_t started = console.platform.monotonicNanos();
    int32_t count = 0;
    for (;;) {
        if (count < std::numeric_limits<int32_t>::max()) {
            ++count;
        }
        const float now = clockSeconds(console);
        // The clock starts again at 0 at midnight (or is set back): the end moves back by the
        // same step, so the measurement still lasts its seconds of the clock's forward steps.
        if (now < last) {
            end -= last - now;
        }
        last = now;
        if (now >= end) {
            break;
        }
    }
    const uint64_t elapsed = console.platform.monotonicNanos() - started;
    console.pace.readNanos = static_cast<double>(elapsed) / static_cast<double>(count);
    return count;
}

void timeClockReadOnce(Game& game) {
    const Console& console = game.console;
    if (console.pace.readNanos > 0.0 || console.pollObserver != nullptr) {
        return;
    }
    countClockReads(game, briefTiming);
}

PacedFrame startFrame(Console& console, uint64_t polls) {
    PacedFrame frame;
    frame.pollNanos = console.pace.readNanos * pollShare;
    frame.polls = polls;
    frame.keyWaits = console.keyWaits;
    const uint64_t now = console.platform.monotonicNanos();
    frame.start = pacedStart(console, now, nanosOf(polls, frame.pollNanos));
    return frame;
}

std::optional<KeyText> nextFrameKey(Console& console, PacedFrame& frame) {
    Platform& platform = console.platform;
    if (frame.keyWaits != console.keyWaits) {
        // The polls left wait their time from now on, as they would have after the menu.
        const uint64_t now = platform.monotonicNanos();
        const uint64_t done = nanosOf(frame.taken, frame.pollNanos);
        frame.start = now > done ? now - done : 0;
        frame.keyWaits = console.keyWaits;
    }
    const uint64_t end = timeOfPoll(frame, frame.polls);
    for (;;) {
        // What a key drew, or what was drawn before the frame, shows at the next poll.
        presentIfChanged(console);
        const uint64_t now = platform.monotonicNanos();
        if (!console.keys.empty() && frame.taken < frame.polls) {
            const uint64_t poll = std::max(frame.taken + 1, pollAt(frame, now));
            if (poll <= frame.polls) {
                frame.taken = poll;
                const KeyText key = pollKeyFully(console);
                if (!key.empty()) {
                    return key;
                }
                continue;  // an unrecognised key: its poll found nothing
            }
        }
        if (now >= end) {
            if (end > frame.start) {
                endPacedWait(console, end);
            }
            return std::nullopt;
        }
        if (frame.taken < frame.polls) {
            platform.waitForKeyUntil(end);
        } else {
            platform.sleepUntil(end);  // every poll has had its key; the rest is the frame's time
        }
    }
}

void pacedDelay(Console& console, uint64_t iterations) {
    const uint64_t length = nanosOf(iterations, console.pace.readNanos * iterationShare);
    if (length == 0) {
        return;  // a delay of no iterations waits nothing and leaves the pace where it is
    }
    Platform& platform = console.platform;
    const uint64_t end = addClamped(pacedStart(console, platform.monotonicNanos(), length), length);
    while (platform.monotonicNanos() < end) {
        platform.sleepUntil(end);
    }
    endPacedWait(console, end);
}

}  // namespace zk
