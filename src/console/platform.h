#pragma once

// The seam between the console and the machine below it. Everything above this header is
// deterministic; the terminal, the browser and the scripted test platform implement it.

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "console/key_queue.h"

namespace zk {

enum class ScreenMode : uint8_t {
    Startup,   // whatever the system showed before the game's first setScreenMode
    GameMode,  // 40 x 25, 16 colours, 2 pages
    HelpMode,  // 80 x 30, blue on black, 1 page
};

// A cell of a page: blank, or a code page 437 character in the text colour it was drawn in.
struct Cell {
    uint8_t ch = 0;
    uint8_t color = 0;
    bool blank = true;

    friend bool operator==(const Cell&, const Cell&) = default;
};

// The line editor's cursor mark, shown over a cell (exclusive-or in the original display, so
// it is not part of the page: hiding it restores the cell).
struct EditMark {
    int16_t row = 1;
    int16_t column = 1;
    bool insertMode = false;  // lower half block in insert mode, full block in overwrite mode
    uint8_t color = 15;

    friend bool operator==(const EditMark&, const EditMark&) = default;
};

// The columns and rows from the top left that a screen can fill with everything it may
// show; 0 x 0 when no screen has said.
struct ScreenReach {
    int16_t columns = 0;
    int16_t rows = 0;

    friend bool operator==(const ScreenReach&, const ScreenReach&) = default;
};

// What the platform is asked to show: page 0 of the current mode.
struct DisplayImage {
    ScreenMode mode = ScreenMode::Startup;
    int16_t width = 0;
    int16_t height = 0;
    const std::vector<Cell>* cells = nullptr;  // width * height, row-major, row 1 first
    uint8_t background = 0;                    // one colour under every cell
    std::optional<EditMark> mark;
    // What the screen on show can reach, so that a display too small for it says so before
    // the text gets there.
    ScreenReach reach{};
};

// Local time of day as the PC clock gives it.
struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
};

// Lets a test platform act on every pollKey (keys "at the Nth poll"); an action frame then
// makes each of its polls such an event instead of waiting in time. The terminal and the
// browser have none.
struct PollObserver {
    virtual ~PollObserver() = default;
    virtual void beforePoll() = 0;
};

inline constexpr uint64_t noDeadline = std::numeric_limits<uint64_t>::max();

class Platform {
public:
    virtual ~Platform() = default;

    // Display. present() is called by the console only when page 0 changed.
    virtual bool supportsMode(ScreenMode mode) = 0;
    virtual void present(const DisplayImage& image) = 0;
    virtual void bell() = 0;

    // Keys: the platform fills the queue at any time; the console empties it.
    virtual KeyQueue& keyQueue() = 0;

    // Time: the time of day, and the 18.2 Hz timer tick (console/timer_ticks.h) counted from
    // any origin.
    virtual TimeOfDay timeOfDay() = 0;
    virtual uint64_t ticks() = 0;

    // Blocks until keyQueue().keyDowns() differs from seenKeyDowns or ticks() reaches
    // deadlineTick (never, for noDeadline). Throws InputClosed when no key can come any more.
    virtual void waitForEvent(uint64_t seenKeyDowns, uint64_t deadlineTick) = 0;

    // Pace: a fine monotonic clock, in nanoseconds from any origin, and the two waits on it
    // of a bout's action frames and delays. waitForKeyUntil returns once the key queue holds a
    // key (at once when it already does) or the clock has reached the deadline; sleepUntil only
    // at the deadline. Either may return early; callers look at the clock again. Neither
    // throws: a poll and a delay cannot fail.
    virtual uint64_t monotonicNanos() = 0;
    virtual void waitForKeyUntil(uint64_t deadlineNanos) = 0;
    virtual void sleepUntil(uint64_t deadlineNanos) = 0;

    // Whether the players cannot see the game now (a terminal too small for the screen, a page
    // hidden during a bout). The platform's waits return early when this turns true, so a
    // caller can hold the game's time (console/held_time.h); waitWhileUnseen blocks until it
    // is false again, dropping the keys pressed meanwhile, with the screen painted whole.
    // Neither throws: an input that closes meanwhile ends the blocking, and the next key wait
    // says so.
    virtual bool unseen() { return false; }
    virtual void waitWhileUnseen() {}

    // Asked once, when the console is made.
    virtual PollObserver* pollObserver() { return nullptr; }
};

}  // namespace zk
