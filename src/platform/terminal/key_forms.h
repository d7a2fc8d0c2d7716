#pragma once

// The pieces keys are decoded from, shared by the legacy and the keyboard protocol decoders.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/key_queue.h"
#include "platform/terminal/input_event.h"

namespace zk::keyforms {

// Keys without a character code that Ctrl and Alt change: the cursor keys in CursorKey's
// order (console/key_codes.h), then the function keys.
enum class Named : uint8_t { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, F1 };

inline constexpr int shiftBit = 1;
inline constexpr int altBit = 2;
inline constexpr int ctrlBit = 4;
inline constexpr int capsLockBit = 64;
inline constexpr int numLockBit = 128;

// mods is the bit set (terminal modifier parameter minus 1); fkey 0..11 for F1..F12.
InputEvent namedKey(Named key, int mods, int fkey = 0);
// Alt with a character: letters, digits, '-' and '=' have scan codes; any other still went
// down, a key-down that leaves nothing to read.
InputEvent altKey(char32_t c);
// A typed character: ASCII as it is, others by their code page 437 code. One without a code
// still went down: a key-down that leaves nothing to read.
InputEvent characterKey(char32_t c);

// A parsed CSI sequence: fields separated by ';', each of sub-fields separated by ':'.
struct CsiParams {
    char prefix = 0;  // '?', '>', '<', '=' or none
    bool wellFormed = true;
    std::vector<std::vector<int>> fields;

    int get(std::size_t field, std::size_t sub, int fallback) const {
        if (field >= fields.size() || sub >= fields[field].size() || fields[field][sub] < 0) {
            return fallback;
        }
        return fields[field][sub];
    }
};

CsiParams parseParams(std::string_view p);

}  // namespace zk::keyforms
