#pragma once

// Character codes and PC scan codes of the keys the console knows. The platforms' key decoders
// (the terminal's, the browser page's) produce these; the console's key readers and line
// editor consume them.

#include <cstdint>

#include "console/key_queue.h"

namespace zk {

namespace code {
inline constexpr uint8_t ctrlC = 3;
inline constexpr uint8_t backspace = 8;
inline constexpr uint8_t tab = 9;
inline constexpr uint8_t enter = 13;
inline constexpr uint8_t esc = 27;
}  // namespace code

namespace scan {
inline constexpr uint8_t ctrlBreak = 0;  // with code 0, as the PC keyboard buffer holds it
inline constexpr uint8_t ctrl2 = 3;
inline constexpr uint8_t shiftTab = 15;
inline constexpr uint8_t f1 = 59;  // F1 to F10 are 59 to 68
inline constexpr uint8_t f10 = 68;
inline constexpr uint8_t home = 71;
inline constexpr uint8_t up = 72;
inline constexpr uint8_t pgUp = 73;
inline constexpr uint8_t left = 75;
inline constexpr uint8_t right = 77;
inline constexpr uint8_t end = 79;
inline constexpr uint8_t down = 80;
inline constexpr uint8_t pgDn = 81;
inline constexpr uint8_t ins = 82;
inline constexpr uint8_t del = 83;
inline constexpr uint8_t shiftF1 = 84;  // Shift, Ctrl, Alt + F1..F10: 84-93, 94-103, 104-113
inline constexpr uint8_t ctrlF1 = 94;
inline constexpr uint8_t altF1 = 104;
inline constexpr uint8_t ctrlPrtSc = 114;
inline constexpr uint8_t ctrlLeft = 115;
inline constexpr uint8_t ctrlRight = 116;
inline constexpr uint8_t ctrlEnd = 117;
inline constexpr uint8_t ctrlPgDn = 118;
inline constexpr uint8_t ctrlHome = 119;
inline constexpr uint8_t alt1 = 120;  // Alt + 1..9, 0, -, = are 120 to 131
inline constexpr uint8_t ctrlPgUp = 132;
inline constexpr uint8_t f11 = 133;
inline constexpr uint8_t f12 = 134;
inline constexpr uint8_t shiftF11 = 135;  // then Shift+F12, Ctrl+F11, Ctrl+F12, Alt+F11, Alt+F12
inline constexpr uint8_t altF12 = 140;
}  // namespace scan

// Whether a key without a character code is one the console delivers; any other such key is
// dropped when read. Alt+letter covers the three letter rows: Q-P, A-L, Z-M.
constexpr bool isRecognisedScan(uint8_t s) {
    return s == scan::ctrl2 || s == scan::shiftTab || (s >= 16 && s <= 25) ||
           (s >= 30 && s <= 38) || (s >= 44 && s <= 50) || (s >= scan::f1 && s <= scan::f10) ||
           s == scan::home || s == scan::up || s == scan::pgUp || s == scan::left ||
           s == scan::right || (s >= scan::end && s <= scan::altF12);
}

// Any form of F1 to F12, plain or with Shift, Ctrl or Alt.
constexpr bool isFunctionKeyScan(uint8_t s) {
    return (s >= scan::f1 && s <= scan::f10) || (s >= scan::shiftF1 && s <= scan::altF1 + 9) ||
           (s >= scan::f11 && s <= scan::altF12);
}

constexpr bool isRecognised(Key key) {
    return key.code != 0 || isRecognisedScan(key.scan);
}

}  // namespace zk
