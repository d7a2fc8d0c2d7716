#pragma once

// A deterministic, single-threaded Platform for tests: keys on cue, a virtual clock and
// virtual timer ticks, and a record of what the console showed.
//
//   ScriptedPlatform platform;
//   Console console{platform};
//   platform.press("ab");               // queued now
//   platform.pressAtWait("x");          // delivered by the next wait that has nothing to read
//   platform.pressKeyAtPoll(3, key::up);  // queued just before the 3rd poll from now
//
// A wait with no deadline and nothing left to deliver throws ScriptEnded, so a test can run
// a screen until it waits for a key that never comes and then look at the screen.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "console/key_codes.h"
#include "console/platform.h"

namespace zk {

// Thrown by waitForEvent when the script has nothing more to deliver and no deadline is set.
struct ScriptEnded {};

// Named keys for press scripts.
namespace key {
inline constexpr Key enter{code::enter, 0};
inline constexpr Key esc{code::esc, 0};
inline constexpr Key backspace{code::backspace, 0};
inline constexpr Key tab{code::tab, 0};
inline constexpr Key ctrlC{code::ctrlC, 0};
inline constexpr Key ctrlBreak{0, scan::ctrlBreak};
inline constexpr Key up{0, scan::up};
inline constexpr Key down{0, scan::down};
inline constexpr Key left{0, scan::left};
inline constexpr Key right{0, scan::right};
inline constexpr Key home{0, scan::home};
inline constexpr Key end{0, scan::end};
inline constexpr Key pgUp{0, scan::pgUp};
inline constexpr Key pgDn{0, scan::pgDn};
inline constexpr Key ins{0, scan::ins};
inline constexpr Key del{0, scan::del};
inline constexpr Key shiftTab{0, scan::shiftTab};
inline constexpr Key ctrlLeft{0, scan::ctrlLeft};
inline constexpr Key ctrlRight{0, scan::ctrlRight};
inline constexpr Key ctrlHome{0, scan::ctrlHome};
inline constexpr Key ctrlEnd{0, scan::ctrlEnd};

constexpr Key ch(char c) {
    return Key{static_cast<uint8_t>(c), 0};
}
constexpr Key ctrl(char letter) {
    return Key{static_cast<uint8_t>(letter & 0x1F), 0};
}
// F1 to F12.
constexpr Key f(int n) {
    return Key{0, static_cast<uint8_t>(n <= 10 ? scan::f1 + n - 1 : scan::f11 + n - 11)};
}
}  // namespace key

// Keys for the press routines: each byte of the text is a character key.
std::vector<Key> keysOf(std::string_view text);

// The same keys pressed by another seat: seated(KeySeat::Guest, keysOf("BOB")).
std::vector<Key> seated(KeySeat seat, std::vector<Key> keys);

// A typing script of texts and keys: typing({"ALICE", key::left, "X", key::enter}).
using Typed = std::variant<const char*, Key>;
std::vector<Key> typing(std::initializer_list<Typed> parts);

// One step of a multi-wait script: let `ticks` pass, then press `keys` and `modifierDowns`
// modifier keys (Shift, Ctrl, Alt alone: a key-down that queues nothing). A deadline that
// falls inside `ticks` ends the wait there and keeps the rest of the step for the next wait.
struct WaitStep {
    uint64_t ticks = 0;
    std::vector<Key> keys;
    int modifierDowns = 0;
    KeySeat modifierSeat = KeySeat::Keyboard;
};

// What present() was last handed, copied.
struct PresentedImage {
    ScreenMode mode = ScreenMode::Startup;
    int16_t width = 0;
    int16_t height = 0;
    std::vector<Cell> cells;
    uint8_t background = 0;
    std::optional<EditMark> mark;
};

class ScriptedPlatform : public Platform, private PollObserver {
public:
    // Keys queued now.
    void press(std::string_view text);
    void pressKey(Key key);
    void pressKeys(const std::vector<Key>& keys);

    // Keys delivered by the next wait that has nothing to read (one step per call); they
    // count as pressed during that wait, so they also end a sleep.
    void pressAtWait(std::string_view text);
    void pressKeyAtWait(Key key);
    void modifierAtWait();
    void scriptWait(WaitStep step);

    // Keys queued just before the nth poll from now (1: the next pollKey), so that poll
    // returns the first of them.
    void pressAtPoll(uint64_t n, std::string_view text);
    void pressKeyAtPoll(uint64_t n, Key key);

    // When the script is used up, throw InputClosed (the terminal went away) instead of
    // ScriptEnded.
    void closeInputAtEnd() { closeAtEnd_ = true; }

    // Virtual time of day: every timeOfDay() read returns the current time and then advances
    // it by the step (1 hundredth by default), wrapping at midnight.
    void setTimeOfDay(int hours, int minutes, int seconds, int hundredths);
    void setClockStep(uint32_t hundredths) { clockStep_ = hundredths; }

    // Virtual timer ticks; they move only by these calls and by deadline waits.
    void setTicks(uint64_t ticks) { ticks_ = ticks; }
    void advanceTicks(uint64_t ticks) { ticks_ += ticks; }

    // setScreenMode into this mode fails (error 5).
    void refuseMode(ScreenMode mode) { refused_.push_back(mode); }

    // Observation.
    int bells() const { return bells_; }
    int presents() const { return presents_; }
    uint64_t polls() const { return polls_; }
    int waits() const { return waits_; }
    int clockReads() const { return clockReads_; }
    std::size_t stepsLeft() const { return steps_.size(); }
    const std::optional<PresentedImage>& lastPresented() const { return last_; }

    // Platform.
    bool supportsMode(ScreenMode mode) override;
    void present(const DisplayImage& image) override;
    void bell() override { ++bells_; }
    KeyQueue& keyQueue() override { return queue_; }
    TimeOfDay timeOfDay() override;
    uint64_t ticks() override { return ticks_; }
    void waitForEvent(uint64_t seenKeyDowns, uint64_t deadlineTick) override;
    // Its monotonic clock moves only by the paced waits, each to its deadline at once. Every
    // poll is an event here, so an action frame never waits on it; delays do.
    uint64_t monotonicNanos() override { return nanos_; }
    void waitForKeyUntil(uint64_t deadlineNanos) override;
    void sleepUntil(uint64_t deadlineNanos) override;
    PollObserver* pollObserver() override { return this; }

private:
    void beforePoll() override;

    KeyQueue queue_;
    std::deque<WaitStep> steps_;
    std::multimap<uint64_t, Key> pollKeys_;  // absolute poll number -> key, in press order
    bool closeAtEnd_ = false;
    uint64_t hundredths_ = 0;  // since midnight
    uint32_t clockStep_ = 1;
    uint64_t ticks_ = 0;
    uint64_t nanos_ = 0;
    std::vector<ScreenMode> refused_;
    int bells_ = 0;
    int presents_ = 0;
    uint64_t polls_ = 0;
    int waits_ = 0;
    int clockReads_ = 0;
    std::optional<PresentedImage> last_;
};

}  // namespace zk
