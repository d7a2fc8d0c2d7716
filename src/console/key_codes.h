#pragma once

// Character codes and PC scan codes of the keys the console knows. The platforms' key decoders
// (the terminal's, the browser page's) produce these; the console's key readers and line
// editor consume them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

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
inline constexpr uint8_t ctrlF11 = 137;
inline constexpr uint8_t altF11 = 139;
inline constexpr uint8_t altF12 = 140;
}  // namespace scan

// The PC scan codes that every key decoder (the terminal's, the browser page's through its
// generated tables) gives, as tables.

// The cursor and editing keys, plain, with Ctrl and with Alt; Shift leaves them as they are.
enum class CursorKey : uint8_t { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del };
struct CursorScans {
    uint8_t plain, ctrl, alt;
};
inline constexpr std::array<CursorScans, 10> cursorKeyScans{{{scan::up, 141, 152},
                                                             {scan::down, 145, 160},
                                                             {scan::left, scan::ctrlLeft, 155},
                                                             {scan::right, scan::ctrlRight, 157},
                                                             {scan::home, scan::ctrlHome, 151},
                                                             {scan::end, scan::ctrlEnd, 159},
                                                             {scan::pgUp, scan::ctrlPgUp, 153},
                                                             {scan::pgDn, scan::ctrlPgDn, 161},
                                                             {scan::ins, 146, 162},
                                                             {scan::del, 147, 163}}};

constexpr CursorScans scansOf(CursorKey key) {
    return cursorKeyScans[static_cast<std::size_t>(key)];
}

// A function key's first scan code, plain and with Shift, Ctrl or Alt: F1 to F10 count up
// from the low bases, F11 and F12 from the high ones.
struct FunctionScans {
    uint8_t plain, shift, ctrl, alt;
};
inline constexpr FunctionScans lowFunctionKeys{scan::f1, scan::shiftF1, scan::ctrlF1, scan::altF1};
inline constexpr FunctionScans highFunctionKeys{scan::f11, scan::shiftF11, scan::ctrlF11,
                                                scan::altF11};

// The PC's three letter rows and the scan code of each row's first key: Alt with a letter
// gives its key's scan code.
struct LetterRow {
    std::string_view letters;
    uint8_t first;
};
inline constexpr std::array<LetterRow, 3> letterRows{
    {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}}};

// The scan code of a lower-case letter's key; 0 for anything else.
constexpr uint8_t letterScan(char lower) {
    for (const LetterRow& row : letterRows) {
        const auto at = row.letters.find(lower);
        if (at != std::string_view::npos) {
            return static_cast<uint8_t>(row.first + at);
        }
    }
    return 0;
}

// Alt with the top row's keys after the digits 1 to 9 (scan::alt1 on): 0, '-' and '='.
inline constexpr uint8_t alt0 = scan::alt1 + 9;
inline constexpr uint8_t altMinus = scan::alt1 + 10;
inline constexpr uint8_t altEquals = scan::alt1 + 11;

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
