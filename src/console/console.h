#pragma once

// The console: text screen with its printing rules, pages and colours, and the keyboard,
// clock and chance. All state lives in the Console record; the routines are free functions,
// one header a topic: text_screen.h, keyboard.h, line_input.h, clock_chance.h.

#include <cstdint>
#include <optional>
#include <vector>

#include "console/busy.h"
#include "console/errors.h"
#include "console/platform.h"

namespace zk {

struct Console {
    explicit Console(Platform& platform);

    Platform& platform;
    KeyQueue& keys;
    PollObserver* pollObserver = nullptr;
    BusyPadding padding;

    ScreenMode mode = ScreenMode::Startup;
    int16_t width = 80;
    int16_t height = 25;
    int16_t row = 1;
    int16_t column = 1;  // width + 1 is the pending column
    uint8_t textColor = 7;
    uint8_t background = 0;
    std::vector<std::vector<Cell>> pages;  // pages[0] is drawn on and shown
    std::optional<EditMark> editMark;
    bool pageChanged = false;  // page 0 (or what shows of it) changed since the last present

    uint32_t randomState = 327680;  // 24-bit generator state
};

// Hands page 0 to the platform if it changed; called before every wait, poll, sleep, delay
// and clock read, so a person sees each character as it is printed and never half a frame.
void presentIfChanged(Console& console);

}  // namespace zk
