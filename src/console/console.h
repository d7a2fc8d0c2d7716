#pragma once

// The console: text screen with its printing rules, pages and colours, and the keyboard,
// clock and chance. All state lives in the Console record; the routines are free functions,
// one header a topic: text_screen.h, keyboard.h, line_input.h, clock_chance.h.

#include <cstdint>
#include <optional>
#include <vector>

#include "console/errors.h"
#include "console/key_gate.h"
#include "console/platform.h"

namespace zk {

// What the paced waits of a bout (fight/pace.h) build on, for the whole run.
struct PaceClock {
    // One clock read, as the speed test (or, in a run without one, a bout's start) timed it;
    // 0 until then.
    double readNanos = 0.0;
    // The computed end of the last paced wait, on the platform's monotonic clock, and the
    // console's keyWaits then: the next paced wait starts there unless a key wait came between.
    uint64_t lastEnd = 0;
    uint64_t keyWaitsAtLastEnd = 0;
    bool started = false;
};

struct Console {
    explicit Console(Platform& platform);

    Platform& platform;
    KeyQueue& keys;
    PollObserver* pollObserver = nullptr;
    PaceClock pace;
    uint64_t keyWaits = 0;  // waits for a key and sleeps so far, each a break in a bout's pace
    KeyGate gate = keyboardOnly;  // who may type where keys are read now (KeyGateScope)

    ScreenMode mode = ScreenMode::Startup;
    int16_t width = 80;
    int16_t height = 25;
    int16_t row = 1;
    int16_t column = 1;  // width + 1 is the pending column
    uint8_t textColor = 7;
    uint8_t background = 0;
    std::vector<std::vector<Cell>> pages;  // pages[0] is drawn on and shown
    std::optional<EditMark> editMark;
    ScreenReach reach;         // the screen's own, until the mode changes
    bool pageChanged = false;  // page 0 (or what shows of it) changed since the last present

    uint32_t randomState = 327680;  // 24-bit generator state
};

// Hands page 0 to the platform if it changed; called before every wait, poll, sleep, delay
// and clock read, so a person sees each character as it is printed and never half a frame.
void presentIfChanged(Console& console);

}  // namespace zk
