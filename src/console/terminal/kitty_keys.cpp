/*
 * Translates one parsed key report of the kitty keyboard protocol into input events appended to
 * the caller's list. The tests run from special code ranges to ordinary characters, and the first
 * that applies returns, so their order decides the result. Alt is tried before Ctrl, and Ctrl
 * before typed text. A key with no PC equivalent still yields a bare key-down event, so that a
 * wait for a key can end.
 */
#include <array>
#include <string_view>

#include "console/key_codes.h"
#include "console/terminal/key_forms.h"

namespace zk::keyforms {

namespace {

// The character Shift gives on a US keyboard, for terminals that report keys but no text.
char32_t usShifted(char32_t c) {
    // The two strings pair by position: 2 is at index 2 in the first, @ at index 2 in the second.
    // Edit them together.
    constexpr std::string_view plain = "`1234567890-=[]\\;',./";
    constexpr std::string_view shifted = "~!@#$%^&*()_+{}|:\"<>?";
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 'A';
    }
    // Without the range check the cast would cut U+0431 down to 0x31, and a Cyrillic letter would
    // shift like the digit 1.
    const auto at = c < 128 ? plain.find(static_cast<char>(c)) : std::string_view::npos;
    return at == std::string_view::npos ? c : static_cast<char32_t>(shifted[at]);
}

}  // namespace

// The caller has already dropped releases and taken 1 off the modifier field, so mods is a plain
// bit set here.
void kittyKey(const CsiParams& p, int mods, int type, std::vector<InputEvent>& out) {
    const int code = p.get(0, 0, 0);
    if (code <= 0) {  // no key (xterm's restore-cursor form): never character 0, Ctrl+Break
        return;
    }
    const bool press = type == 1;
    // Modifier and lock keys alone: the wait they end is the only thing they do.
    if ((code >= 57441 && code <= 57454) || (code >= 57358 && code <= 57360) || code == 57363) {
        // Repeats are swallowed, so holding Shift counts as one key going down.
        if (press) {
            out.push_back(keyDownEvent());
        }
        return;
    }
    // Without Ctrl, this code and the next fall through to the protocol-key test below and give
    // only a key-down.
    if (code == 57362 && (mods & ctrlBit)) {  // Ctrl+Pause is Ctrl+Break
        out.push_back(keyEvent(0, scan::ctrlBreak));
        return;
    }
    if (code == 57361 && (mods & ctrlBit)) {
        out.push_back(keyEvent(0, scan::ctrlPrtSc));
        return;
    }
    if (code >= 57399 && code <= 57409) {  // keypad digits and point follow Num Lock
        const int n = code - 57399;
        if (mods & numLockBit) {
            out.push_back(keyEvent(n == 10 ? '.' : static_cast<uint8_t>('0' + n)));
            return;
        }
        // These are numeric values of Named, so reordering that enum breaks the table. Keypad 7
        // gives 4, the value tildeKey also uses for Home; keypad 5 has no name and gives -1.
        constexpr std::array<int, 11> nav{8, 5, 1, 7, 2, -1, 3, 4, 0, 6, 9};
        if (nav[static_cast<std::size_t>(n)] < 0) {
            out.push_back(keyDownEvent());
        } else {
            out.push_back(namedKey(static_cast<Named>(nav[static_cast<std::size_t>(n)]), mods));
        }
        return;
    }
    if (code >= 57410 && code <= 57416) {
        // Indexed from 57410, so 57414 is position 4, the carriage return. Modifiers make no
        // difference here.
        constexpr std::string_view keypad = "/*-+\r=,";
        out.push_back(
            keyEvent(static_cast<uint8_t>(keypad[static_cast<std::size_t>(code - 57410)])));
        return;
    }
    if (code >= 57417 && code <= 57426) {
        constexpr std::array<Named, 10> nav{Named::Left, Named::Right, Named::Up,   Named::Down,
                                            Named::PgUp, Named::PgDn,  Named::Home, Named::End,
                                            Named::Ins,  Named::Del};
        out.push_back(namedKey(nav[static_cast<std::size_t>(code - 57417)], mods));
        return;
    }
    // Has to follow the keypad ranges, which also lie above this bound, and precede the character
    // handling, which would take these codes for text.
    if (code >= 57344) {  // any other key of the protocol's own: it went down, nothing to read
        out.push_back(keyDownEvent());
        return;
    }
    switch (code) {
        case 13:
            out.push_back(keyEvent(code::enter));
            return;
        case 27:
            out.push_back(keyEvent(code::esc));
            return;
        case 127:
        case 8:
            out.push_back(keyEvent(code::backspace));
            return;
        case 9:
            out.push_back((mods & shiftBit) ? keyEvent(0, scan::shiftTab) : keyEvent(code::tab));
            return;
        default:
            break;
    }
    const auto c = static_cast<char32_t>(code);
    // Ctrl+Alt together ends here as Alt.
    if (mods & altBit) {
        const auto alt = c < 128 ? altKey(c) : std::nullopt;
        out.push_back(alt ? *alt : keyDownEvent());
        return;
    }
    if (mods & ctrlBit) {
        // Control codes count from 1, so Ctrl+C gives 3; the brackets and backslash below continue
        // at 27, 28 and 29.
        if (c >= 'a' && c <= 'z') {
            out.push_back(keyEvent(static_cast<uint8_t>(c - 'a' + 1)));
        } else if (c == '2' || c == '@' || c == ' ') {
            out.push_back(keyEvent(0, scan::ctrl2));
        } else if (c == '[' || c == '\\' || c == ']') {
            out.push_back(keyEvent(static_cast<uint8_t>(c - '[' + 27)));
        } else {
            out.push_back(keyDownEvent());
        }
        return;
    }
    // The text the key typed, when the terminal sends it; else the key's own character.
    bool typed = false;
    if (p.fields.size() > 2) {
        // One key may type several characters, each its own event. Shift and Caps Lock are not
        // applied to this text; they matter only in the fallback below.
        for (const int t : p.fields[2]) {
            if (t > 0) {
                out.push_back(characterKey(static_cast<char32_t>(t)));
                typed = true;
            }
        }
    }
    if (typed) {
        return;
    }
    char32_t ch = c;
    if (mods & shiftBit) {
        // The terminal's own shifted character wins over the US guess, which suits other layouts.
        const int alternate = p.get(0, 1, -1);
        ch = alternate > 0 ? static_cast<char32_t>(alternate) : usShifted(c);
    }
    // Runs after Shift so that the two cancel: a becomes A, then a again. Digits and signs are
    // untouched.
    if ((mods & capsLockBit) && ch < 128 && ch >= 'a' && ch <= 'z') {
        ch = ch - 'a' + 'A';
    } else if ((mods & capsLockBit) && ch >= 'A' && ch <= 'Z') {
        ch = ch - 'A' + 'a';
    }
    out.push_back(characterKey(ch));
}

}  // namespace zk::keyforms
