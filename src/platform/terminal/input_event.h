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
    };
    Kind kind = Kind::Key;
    Key key{};
    int value = 0;

    friend bool operator==(const InputEvent& a, const InputEvent& b) {
        return a.kind == b.kind && a.key.code == b.key.code && a.key.scan == b.key.scan &&
               a.value == b.value;
    }
};

}  // namespace zk
