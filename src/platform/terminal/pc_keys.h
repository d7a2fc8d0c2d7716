#pragma once

// Key events, and how they come from what the terminal sent: the legacy CSI and SS3 key
// sequences, the kitty keyboard protocol's keys (CSI code ; modifiers : type ; text u), Alt
// with a character and typed characters, each to the PC's character code or scan code.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/key_queue.h"

namespace zk {

// What the key decoder hands back: keys for the queue and the terminal's answers to queries.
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

// The parameters of a CSI sequence: fields separated by ';', each of sub-fields separated by
// ':'.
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

}  // namespace zk

namespace zk::pckeys {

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

// The key of ESC [ params final with no prefix (final 'u': the keyboard protocol), if any;
// a release gives nothing.
void csiKey(const CsiParams& p, char final, std::vector<InputEvent>& out);
// The key of ESC O final, with mods from its optional digit.
void ss3Key(int mods, char final, std::vector<InputEvent>& out);

}  // namespace zk::pckeys
