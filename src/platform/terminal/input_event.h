#pragma once

// What the key decoder hands back: keys for the queue and the terminal's answers to queries.

#include <cstdint>

#include "console/key_queue.h"

namespace zk {

struct InputEvent {
    enum class Kind : uint8_t {
        Key,               // a key for the queue
        KeyDown,           // a key went down that gives nothing to read (Shift, Ctrl, Alt alone)
        KittyFlags,        // the terminal's answer to the keyboard protocol query; value = flags
        DeviceAttributes,  // the answer to the primary device attributes request
        FocusIn,           // the terminal took the focus: a tmux client attached, for one
    };
    Kind kind = Kind::Key;
    Key key{};
    int value = 0;

    friend bool operator==(const InputEvent& a, const InputEvent& b);
};

// A key for the queue: a character code, or 0 and a PC scan code.
InputEvent keyEvent(uint8_t code, uint8_t scanCode = 0);
// A key went down that leaves nothing to read.
InputEvent keyDownEvent();

}  // namespace zk
