#include "platform/terminal/pc_keys.h"

#include <array>
#include <optional>
#include <string_view>

#include "console/key_codes.h"
#include "platform/terminal/glyphs.h"

namespace zk {

bool operator==(const InputEvent& a, const InputEvent& b) {
    return a.kind == b.kind && a.key.code == b.key.code && a.key.scan == b.key.scan &&
           a.value == b.value;
}

InputEvent keyEvent(uint8_t code, uint8_t scanCode) {
    return {InputEvent::Kind::Key, Key{code, scanCode}, 0};
}

InputEvent keyDownEvent() {
    return {InputEvent::Kind::KeyDown, Key{}, 0};
}

}  // namespace zk

namespace zk::pckeys {

namespace {

// The keyboard protocol's event types (the sub-field after the modifiers).
constexpr int kittyPress = 1;
constexpr int kittyRelease = 3;

// The protocol's own key numbers, in the private use area.
namespace kitty {
constexpr int firstFunctional = 57344;
constexpr int capsLock = 57358;
constexpr int numLock = 57360;  // Scroll Lock lies between
constexpr int printScreen = 57361;
constexpr int pause = 57362;
constexpr int menu = 57363;
constexpr int keypad0 = 57399;  // keypad 0..9, then the decimal point
constexpr int keypadDecimal = 57409;
constexpr int keypadDivide = 57410;  // divide, multiply, minus, plus, enter, equal, separator
constexpr int keypadSeparator = 57416;
constexpr int keypadLeft = 57417;  // the keypad's cursor keys, in the order of keypadNav
constexpr int keypadDelete = 57426;
constexpr int leftShift = 57441;  // Shift, Ctrl, Alt, Super, Hyper, Meta, left and right
constexpr int isoLevel5Shift = 57454;
}  // namespace kitty

// Modifier and lock keys alone: the wait they end is the only thing they do.
bool isModifierOrLock(int code) {
    return (code >= kitty::leftShift && code <= kitty::isoLevel5Shift) ||
           (code >= kitty::capsLock && code <= kitty::numLock) || code == kitty::menu;
}

// Keypad digits and the point follow Num Lock; without it they are the cursor keys on them.
InputEvent keypadDigit(int n, int mods) {
    if (mods & numLockBit) {
        return keyEvent(n == 10 ? '.' : static_cast<uint8_t>('0' + n));
    }
    constexpr std::array<int, 11> nav{8, 5, 1, 7, 2, -1, 3, 4, 0, 6, 9};  // -> Named; 5: none
    const int named = nav[static_cast<std::size_t>(n)];
    return named < 0 ? keyDownEvent() : namedKey(static_cast<Named>(named), mods);
}

// A key of the protocol's own numbers; none when it leaves nothing, not even a key-down.
std::optional<InputEvent> functionalKey(int code, int mods, bool press) {
    if (isModifierOrLock(code)) {
        return press ? std::optional(keyDownEvent()) : std::nullopt;
    }
    if (code == kitty::pause && (mods & ctrlBit)) {
        return keyEvent(0, scan::ctrlBreak);
    }
    if (code == kitty::printScreen && (mods & ctrlBit)) {
        return keyEvent(0, scan::ctrlPrtSc);
    }
    if (code >= kitty::keypad0 && code <= kitty::keypadDecimal) {
        return keypadDigit(code - kitty::keypad0, mods);
    }
    if (code >= kitty::keypadDivide && code <= kitty::keypadSeparator) {
        constexpr std::string_view keypad = "/*-+\r=,";
        return keyEvent(
            static_cast<uint8_t>(keypad[static_cast<std::size_t>(code - kitty::keypadDivide)]));
    }
    if (code >= kitty::keypadLeft && code <= kitty::keypadDelete) {
        constexpr std::array<Named, 10> keypadNav{
            Named::Left, Named::Right, Named::Up,  Named::Down, Named::PgUp,
            Named::PgDn, Named::Home,  Named::End, Named::Ins,  Named::Del};
        return namedKey(keypadNav[static_cast<std::size_t>(code - kitty::keypadLeft)], mods);
    }
    return keyDownEvent();  // any other: it went down, nothing to read
}

// The keys reported by their control character.
std::optional<InputEvent> controlKey(int code, int mods) {
    switch (code) {
        case code::enter:
            return keyEvent(code::enter);
        case code::esc:
            return keyEvent(code::esc);
        case 127:
        case code::backspace:
            return keyEvent(code::backspace);
        case code::tab:
            return (mods & shiftBit) ? keyEvent(0, scan::shiftTab) : keyEvent(code::tab);
        default:
            return std::nullopt;
    }
}

InputEvent ctrlCharacter(char32_t c) {
    if (c >= 'a' && c <= 'z') {
        return keyEvent(static_cast<uint8_t>(c - 'a' + 1));
    }
    if (c == '2' || c == '@' || c == ' ') {
        return keyEvent(0, scan::ctrl2);
    }
    if (c == '[' || c == '\\' || c == ']') {
        return keyEvent(static_cast<uint8_t>(c - '[' + 27));
    }
    return keyDownEvent();
}

// The character Shift gives on a US keyboard, for terminals that report keys but no text.
char32_t usShifted(char32_t c) {
    constexpr std::string_view plain = "`1234567890-=[]\\;',./";
    constexpr std::string_view shifted = "~!@#$%^&*()_+{}|:\"<>?";
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 'A';
    }
    const auto at = c < 128 ? plain.find(static_cast<char>(c)) : std::string_view::npos;
    return at == std::string_view::npos ? c : static_cast<char32_t>(shifted[at]);
}

// The key's own character as Shift and Caps Lock change it, when no text came with it.
char32_t shiftedCharacter(const CsiParams& p, char32_t c, int mods) {
    char32_t ch = c;
    if (mods & shiftBit) {
        const int alternate = p.get(0, 1, -1);
        ch = alternate > 0 ? static_cast<char32_t>(alternate) : usShifted(c);
    }
    if ((mods & capsLockBit) && ch >= 'a' && ch <= 'z') {
        return ch - 'a' + 'A';
    }
    if ((mods & capsLockBit) && ch >= 'A' && ch <= 'Z') {
        return ch - 'A' + 'a';
    }
    return ch;
}

// The text the key typed, when the terminal sends it; else the key's own character.
void typedCharacters(const CsiParams& p, char32_t c, int mods, std::vector<InputEvent>& out) {
    bool typed = false;
    if (p.fields.size() > 2) {
        for (const int t : p.fields[2]) {
            if (t > 0) {
                out.push_back(characterKey(static_cast<char32_t>(t)));
                typed = true;
            }
        }
    }
    if (!typed) {
        out.push_back(characterKey(shiftedCharacter(p, c, mods)));
    }
}

// mods is the modifier bit set; type a press or a repeat (releases are dropped before).
void kittyKey(const CsiParams& p, int mods, int type, std::vector<InputEvent>& out) {
    const int code = p.get(0, 0, 0);
    if (code <= 0) {  // no key (xterm's restore-cursor form): never character 0, Ctrl+Break
        return;
    }
    if (code >= kitty::firstFunctional) {
        if (const auto key = functionalKey(code, mods, type == kittyPress)) {
            out.push_back(*key);
        }
        return;
    }
    if (const auto key = controlKey(code, mods)) {
        out.push_back(*key);
        return;
    }
    const auto c = static_cast<char32_t>(code);
    if (mods & altBit) {
        out.push_back(altKey(c));
    } else if (mods & ctrlBit) {
        out.push_back(ctrlCharacter(c));
    } else {
        typedCharacters(p, c, mods, out);
    }
}

// ESC [ 1 ; mods letter: the cursor keys, Home, End, F1..F4 and Shift+Tab.
std::optional<InputEvent> letterKey(char final, int mods) {
    constexpr std::string_view cursorLetters = "ABCDHF";
    constexpr std::array<Named, 6> cursorKeys{Named::Up,   Named::Down, Named::Right,
                                              Named::Left, Named::Home, Named::End};
    if (const auto at = cursorLetters.find(final); at != std::string_view::npos) {
        return namedKey(cursorKeys[at], mods);
    }
    if (final == 'E' || final == 'G') {  // keypad 5 without Num Lock (G: on the Linux console)
        return keyDownEvent();
    }
    if (final >= 'P' && final <= 'S') {
        return namedKey(Named::F1, mods, final - 'P');
    }
    if (final == 'Z') {
        return keyEvent(0, scan::shiftTab);
    }
    return std::nullopt;
}

// ESC [ n ; mods ~: the editing keys 1..8 and the function keys 11..24.
InputEvent tildeKey(int n, int mods) {
    constexpr std::array<int, 9> nav{-1, 4, 8, 9, 5, 6, 7, 4, 5};  // 1..8 -> Named
    if (n >= 1 && n <= 8) {
        return namedKey(static_cast<Named>(nav[static_cast<std::size_t>(n)]), mods);
    }
    constexpr std::array<int, 14> fkeys{0, 1, 2, 3, 4, -1, 5, 6, 7, 8, 9, -1, 10, 11};  // 11..24
    if (n >= 11 && n <= 24 && fkeys[static_cast<std::size_t>(n - 11)] >= 0) {
        return namedKey(Named::F1, mods, fkeys[static_cast<std::size_t>(n - 11)]);
    }
    return keyDownEvent();  // a key the PC has no code for: it went down all the same
}

}  // namespace

InputEvent namedKey(Named key, int mods, int fkey) {
    if (key == Named::F1) {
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

void csiKey(const CsiParams& p, char final, std::vector<InputEvent>& out) {
    const int mods = p.get(1, 0, 1) - 1;
    const int type = p.get(1, 1, kittyPress);
    if (type == kittyRelease) {
        return;
    }
    if (final == 'u') {
        kittyKey(p, mods, type, out);
    } else if (final == '~') {
        out.push_back(tildeKey(p.get(0, 0, 0), mods));
    } else if (const auto key = letterKey(final, mods)) {
        out.push_back(*key);
    }
}

void ss3Key(int mods, char final, std::vector<InputEvent>& out) {
    constexpr std::string_view keyLetters = "ABCDHFEPQRS";  // as ESC [ 1 ; mods letter has them
    // The application keypad's forms, should a terminal send them anyway (M: its Enter).
    constexpr std::string_view keypad = "jklmnopqrstuvwxyXM";
    constexpr std::string_view chars = "*+,-./0123456789=\r";
    if (keyLetters.find(final) != std::string_view::npos) {
        out.push_back(*letterKey(final, mods));
    } else if (const auto at = keypad.find(final); at != std::string_view::npos) {
        out.push_back(keyEvent(static_cast<uint8_t>(chars[at])));
    }
}

}  // namespace zk::pckeys
