#pragma once

// What a key does in the line editor, before it touches the line: the PC's editing keys and
// their control-character twins, mapped to one edit each.

#include <cstdint>

#include "console/key_queue.h"

namespace zk {

enum class Edit : uint8_t {
    Type,
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    WordLeft,
    WordRight,
    DeleteToEnd,
    Erase,
    Tab,
    ToggleInsert,
    Enter,
    Break,
    Ignore,
    Refuse,
};

// A character code that is no editing key is typed; an unknown key or a function key is
// ignored; any other known key without a character code is refused with a beep.
Edit editOf(Key key);

}  // namespace zk
