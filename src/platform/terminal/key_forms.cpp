/*
 * Turns named keys, Alt combinations and typed characters into events that carry either a
 * character code or 0 with a PC scan code, and splits the parameter text of a CSI sequence into
 * numbers. Named keys and Alt go through scan code tables and offsets, typed characters through
 * ASCII or code page 437. A character with no code becomes a key-down event instead of being
 * dropped. Nothing is remembered between calls.
 */
#include "platform/terminal/key_forms.h"

#include <array>

#include "console/key_codes.h"
#include "platform/terminal/glyphs.h"

namespace zk::keyforms {

namespace {

// Plain, Ctrl and Alt scan codes of the cursor keys; Shift leaves them as they are on a PC.
struct NamedScans {
    uint8_t plain, ctrl, alt;
};
// Indexed by Named, so the rows must keep the enum's order from Up to Del. F1 has no row; namedKey
// handles it before the lookup.
constexpr std::array<NamedScans, 10> cursorScans{{{72, 141, 152},
                                                  {80, 145, 160},
                                                  {75, 115, 155},
                                                  {77, 116, 157},
                                                  {71, 119, 151},
                                                  {79, 117, 159},
                                                  {73, 132, 153},
                                                  {81, 118, 161},
                                                  {82, 146, 162},
                                                  {83, 147, 163}}};

// The PC scan code of a letter's key, for Alt+letter.
uint8_t letterScan(char lower) {
    // Scan codes run on along a keyboard row, so the row's start plus the position is enough: 's'
    // is at 1 in the second row, giving 30 + 1 = 31.
    constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    constexpr uint8_t starts[] = {16, 30, 44};
    for (int i = 0; i < 3; ++i) {
        const auto at = rows[i].find(lower);
        if (at != std::string_view::npos) {
            return static_cast<uint8_t>(starts[i] + at);
        }
    }
    return 0;
}

}  // namespace

InputEvent namedKey(Named key, int mods, int fkey) {
    if (key == Named::F1) {
        // F1-F10 and F11-F12 are separate runs of scan codes, so the offset starts again at F11:
        // Ctrl+F12 is fkey 11, n = 1 and scan::f11 + 4 + 1. With several modifiers held, Alt wins
        // over Ctrl and Ctrl over Shift.
        const bool low = fkey < 10;
        const int n = low ? fkey : fkey - 10;
        int s = low ? scan::f1 : scan::f11;
        if (mods & altBit) {
            s = low ? scan::altF1 : scan::f11 + 6;
        } else if (mods & ctrlBit) {
            s = low ? scan::ctrlF1 : scan::f11 + 4;
        } else if (mods & shiftBit) {
            s = low ? scan::shiftF1 : scan::f11 + 2;
        }
        return keyEvent(0, static_cast<uint8_t>(s + n));
    }
    const NamedScans& s = cursorScans[static_cast<std::size_t>(key)];
    return keyEvent(0, (mods & altBit) ? s.alt : (mods & ctrlBit) ? s.ctrl : s.plain);
}

InputEvent altKey(char32_t c) {
    // Folded to lower case because Alt gives one scan code per letter key, with or without Shift.
    if (c >= 'A' && c <= 'Z') {
        c = c - 'A' + 'a';
    }
    if (c >= 'a' && c <= 'z') {
        return keyEvent(0, letterScan(static_cast<char>(c)));
    }
    if (c >= '1' && c <= '9') {
        // The digit row is one run from '1', so '3' gives alt1 + 2, and '0', '-' and '=' follow at
        // 9, 10 and 11.
        return keyEvent(0, static_cast<uint8_t>(scan::alt1 + (c - '1')));
    }
    if (c == '0') {
        return keyEvent(0, scan::alt1 + 9);
    }
    if (c == '-') {
        return keyEvent(0, scan::alt1 + 10);
    }
    if (c == '=') {
        return keyEvent(0, scan::alt1 + 11);
    }
    return keyDownEvent();
}

InputEvent characterKey(char32_t c) {
    if (c == 0) {  // character 0 with scan 0 would be Ctrl+Break
        return keyDownEvent();
    }
    if (c < 128) {
        return keyEvent(static_cast<uint8_t>(c));
    }
    if (const auto code = cp437FromUnicode(c)) {
        return keyEvent(*code);
    }
    return keyDownEvent();
}

// A sub-field without digits stays -1, which get() answers with its fallback: "1;5:3" gives {{1},
// {5, 3}} and ";2" gives {{-1}, {2}}. Empty text still gives one field.
CsiParams parseParams(std::string_view p) {
    CsiParams out;
    if (!p.empty() && (p[0] == '?' || p[0] == '>' || p[0] == '<' || p[0] == '=')) {
        out.prefix = p[0];
        p.remove_prefix(1);
    }
    out.fields.emplace_back();
    out.fields.back().push_back(-1);
    for (const char ch : p) {
        if (ch == ';') {
            out.fields.emplace_back();
            out.fields.back().push_back(-1);
        } else if (ch == ':') {
            out.fields.back().push_back(-1);
        } else if (ch >= '0' && ch <= '9') {
            int& v = out.fields.back().back();
            // The first digit replaces the -1. Once the value is above 1,000,000 further digits
            // are ignored, so it cannot pass 10,000,009 and overflow.
            v = v < 0 ? ch - '0' : (v > 1'000'000 ? v : v * 10 + (ch - '0'));
        } else {
            out.wellFormed = false;  // a marker inside, or an intermediate byte: no key
        }
    }
    return out;
}

}  // namespace zk::keyforms
