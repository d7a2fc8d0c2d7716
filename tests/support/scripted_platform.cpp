/*
 * Plays a test's script to the console through virtual clocks, so no call ever really sleeps. Keys
 * reach the one queue by three ways: at once from the press calls, from steps_ as waitForEvent
 * works through it, and from pollKeys_ when beforePoll reaches their poll number. Ticks,
 * nanoseconds and the time of day are separate counters, and moving one leaves the others alone.
 */
#include "support/scripted_platform.h"

#include <algorithm>

#include "console/errors.h"
#include "support/beyond_reach.h"

namespace zk {

namespace {
constexpr uint64_t hundredthsPerDay = 24ull * 60 * 60 * 100;
}

std::vector<Key> keysOf(std::string_view text) {
    std::vector<Key> keys;
    keys.reserve(text.size());
    for (const char c : text) {
        keys.push_back(key::ch(c));
    }
    return keys;
}

std::vector<Key> seated(KeySeat seat, std::vector<Key> keys) {
    for (Key& k : keys) {
        k.seat = seat;
    }
    return keys;
}

std::vector<Key> typing(std::initializer_list<Typed> parts) {
    std::vector<Key> keys;
    for (const Typed& part : parts) {
        if (const auto* text = std::get_if<const char*>(&part)) {
            const std::vector<Key> more = keysOf(*text);
            keys.insert(keys.end(), more.begin(), more.end());
        } else {
            keys.push_back(std::get<Key>(part));
        }
    }
    return keys;
}

void ScriptedPlatform::press(std::string_view text) {
    pressKeys(keysOf(text));
}

void ScriptedPlatform::pressKey(Key key) {
    queue_.push(key);
}

void ScriptedPlatform::pressKeys(const std::vector<Key>& keys) {
    for (const Key k : keys) {
        queue_.push(k);
    }
}

void ScriptedPlatform::pressAtWait(std::string_view text) {
    scriptWait({0, keysOf(text), 0});
}

void ScriptedPlatform::pressKeyAtWait(Key key) {
    scriptWait({0, {key}, 0});
}

void ScriptedPlatform::modifierAtWait() {
    scriptWait({0, {}, 1});
}

void ScriptedPlatform::scriptWait(WaitStep step) {
    steps_.push_back(std::move(step));
}

void ScriptedPlatform::pressAtPoll(uint64_t n, std::string_view text) {
    for (const Key k : keysOf(text)) {
        pressKeyAtPoll(n, k);
    }
}

void ScriptedPlatform::pressKeyAtPoll(uint64_t n, Key key) {
    // Poll numbers are absolute, counted on from the polls already made. A key filed under the
    // current count would never be delivered, as beforePoll has passed it, so 0 is taken as 1.
    pollKeys_.emplace(polls_ + std::max<uint64_t>(n, 1), key);
}

void ScriptedPlatform::setTimeOfDay(int hours, int minutes, int seconds, int hundredths) {
    hundredths_ =
        static_cast<uint64_t>(((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths) %
        hundredthsPerDay;
}

bool ScriptedPlatform::supportsMode(ScreenMode mode) {
    return std::find(refused_.begin(), refused_.end(), mode) == refused_.end();
}

namespace {

// A screen that says how far it reaches never shows a character beyond: else a terminal
// that holds the reach would cut it off.
void expectWithinReach(const DisplayImage& image) {
    // An image without cells, or with a default reach, makes no promise to check.
    if (image.cells == nullptr || image.reach == ScreenReach{}) {
        return;
    }
    for (int r = 0; r < image.height; ++r) {
        for (int c = 0; c < image.width; ++c) {
            const Cell& cell = (*image.cells)[static_cast<std::size_t>(r * image.width + c)];
            if (!cell.blank && cell.ch != ' ' &&
                (r >= image.reach.rows || c >= image.reach.columns)) {
                // Reported with row and column counted from 1, and only for the first such cell,
                // so one bad screen gives one report.
                reportBeyondReach(image, r + 1, c + 1);
                return;
            }
        }
    }
}

}  // namespace

void ScriptedPlatform::present(const DisplayImage& image) {
    ++presents_;
    expectWithinReach(image);
    PresentedImage copy;
    copy.mode = image.mode;
    copy.width = image.width;
    copy.height = image.height;
    // The cells come by pointer, so they are copied for the test to look at after the console has
    // moved on.
    if (image.cells != nullptr) {
        copy.cells = *image.cells;
    }
    copy.background = image.background;
    copy.mark = image.mark;
    last_ = std::move(copy);
}

TimeOfDay ScriptedPlatform::timeOfDay() {
    ++clockReads_;
    // The reader gets the time from before the step. 12:34:56.78 is 4529678 hundredths: / 360000
    // gives 12, / 6000 % 60 gives 34, / 100 % 60 gives 56 and % 100 gives 78.
    const uint64_t now = hundredths_;
    hundredths_ = (hundredths_ + clockStep_) % hundredthsPerDay;
    const auto total = static_cast<int>(now);
    return TimeOfDay{total / 360000, total / 6000 % 60, total / 100 % 60, total % 100};
}

void ScriptedPlatform::waitForEvent(uint64_t seenKeyDowns, uint64_t deadlineTick) {
    ++waits_;
    for (;;) {
        // Checked again after every step, so a step that only lets time pass leads on to the next
        // one, while a key-down the caller has not seen ends the wait before another step is used.
        if (queue_.keyDowns() != seenKeyDowns || ticks_ >= deadlineTick) {
            return;
        }
        if (steps_.empty()) {
            // With the script used up, a wait with a deadline jumps straight to it. One without
            // could never end, so it throws.
            if (deadlineTick != noDeadline) {
                ticks_ = deadlineTick;
                return;
            }
            if (closeAtEnd_) {
                throw InputClosed{};
            }
            throw ScriptEnded{};
        }
        WaitStep& step = steps_.front();
        // The check above leaves the deadline ahead of ticks_, so the subtraction cannot wrap.
        // With a step of 10 ticks and a deadline 4 away, 4 pass and 6 stay for the next wait; a
        // step of exactly 4 still presses its keys on the deadline tick.
        const uint64_t passing = std::min(step.ticks, deadlineTick - ticks_);
        ticks_ += passing;
        step.ticks -= passing;
        if (step.ticks > 0) {
            return;  // the deadline came first
        }
        pressKeys(step.keys);
        for (int i = 0; i < step.modifierDowns; ++i) {
            queue_.noteKeyDown(step.modifierSeat);
        }
        steps_.pop_front();
    }
}

void ScriptedPlatform::waitForKeyUntil(uint64_t deadlineNanos) {
    // A key already queued ends the wait with the clock unmoved. Otherwise the clock jumps to the
    // deadline, and max keeps a past deadline from turning it back.
    if (queue_.empty()) {
        nanos_ = std::max(nanos_, deadlineNanos);
    }
}

void ScriptedPlatform::sleepUntil(uint64_t deadlineNanos) {
    nanos_ = std::max(nanos_, deadlineNanos);
}

void ScriptedPlatform::beforePoll() {
    // Counting comes before the lookup, so the first poll is number 1, matching what
    // pressKeyAtPoll files. Keys of the same poll come out in the order they were filed.
    ++polls_;
    const auto due = pollKeys_.equal_range(polls_);
    for (auto it = due.first; it != due.second; ++it) {
        queue_.push(it->second);
    }
    pollKeys_.erase(due.first, due.second);
}

}  // namespace zk
