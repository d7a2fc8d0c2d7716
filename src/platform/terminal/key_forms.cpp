/*
 * Builds key events from named keys, Alt combinations and typed characters, and splits the
 * parameter text of a CSI sequence into numbers. altKey and characterKey fall back to a key-down
 * where they find no code, so the press still counts. parseParams marks an absent number with -1,
 * which CsiParams::get turns into the caller's fallback.
 */
#include "platform/terminal/key_forms.h"

#include "console/key_codes.h"
#include "platform/terminal/glyphs.h"

namespace zk::keyforms {

InputEvent namedKey(Named key, int mods, int fkey) {
    if (key == Named::F1) {
        // F11 and F12 count from bases of their own: fkey 11 with Ctrl gives highFunctionKeys.ctrl
        // + 1. Alt wins over Ctrl, and Ctrl over Shift.
        const bool low = fkey < 10;
        const int n = low ? fkey : fkey - 10;
        const FunctionScans& bases = low ? lowFunctionKeys : highFunctionKeys;
        int s = bases.plain;
        if (mods & altBit) {
            s = bases.alt;
        } else if (mods & ctrlBit) {
            s = bases.ctrl;
        } else if (mods & shiftBit) {
            s = bases.shift;
        }
        return keyEvent(0, static_cast<uint8_t>(s + n));
    }
    // The cast holds only while Named keeps CursorKey's order. Shift alone gives the plain scan
    // code.
    const CursorScans s = scansOf(static_cast<CursorKey>(key));
    return keyEvent(0, (mods & altBit) ? s.alt : (mods & ctrlBit) ? s.ctrl : s.plain);
}

InputEvent altKey(char32_t c) {
    if (c >= 'A' && c <= 'Z') {
        c = c - 'A' + 'a';
    }
    if (c >= 'a' && c <= 'z') {
        return keyEvent(0, letterScan(static_cast<char>(c)));
    }
    if (c >= '1' && c <= '9') {
        return keyEvent(0, static_cast<uint8_t>(scan::alt1 + (c - '1')));
    }
    if (c == '0') {
        return keyEvent(0, alt0);
    }
    if (c == '-') {
        return keyEvent(0, altMinus);
    }
    if (c == '=') {
        return keyEvent(0, altEquals);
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

CsiParams parseParams(std::string_view p) {
    CsiParams out;
    if (!p.empty() && (p[0] == '?' || p[0] == '>' || p[0] == '<' || p[0] == '=')) {
        out.prefix = p[0];
        p.remove_prefix(1);
    }
    // "1;5:3" becomes {{1}, {5, 3}}; empty text still gives one field holding -1.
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
            // The first digit replaces the -1. Growth stops above 1,000,000, so the value peaks at
            // 10,000,009 and cannot overflow.
            v = v < 0 ? ch - '0' : (v > 1'000'000 ? v : v * 10 + (ch - '0'));
        } else {
            out.wellFormed = false;  // a marker inside, or an intermediate byte: no key
        }
    }
    return out;
}

}  // namespace zk::keyforms
