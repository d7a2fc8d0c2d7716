#include "platform/terminal/escape_keys.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "console/key_codes.h"
#include "platform/terminal/key_forms.h"
#include "platform/terminal/kitty_keys.h"

namespace zk {

namespace {

using namespace keyforms;

// The terminal's answers to the startup queries: ESC [ ? flags u and ESC [ ? ... c.
void queryAnswer(const CsiParams& p, char final, std::vector<InputEvent>& out) {
    if (final == 'u') {
        out.push_back({InputEvent::Kind::KittyFlags, Key{}, p.get(0, 0, 0)});
    } else if (final == 'c') {
        out.push_back({InputEvent::Kind::DeviceAttributes, Key{}, 0});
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

void csiKey(std::string_view params, char final, std::vector<InputEvent>& out) {
    const CsiParams p = parseParams(params);
    if (!p.wellFormed) {
        return;
    }
    if (p.prefix == '?') {
        queryAnswer(p, final, out);
        return;
    }
    if (p.prefix != 0) {
        return;
    }
    if (final == 'I' && params.empty()) {  // focus in; focus out (CSI O) asks for nothing
        out.push_back({InputEvent::Kind::FocusIn, Key{}, 0});
        return;
    }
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
    switch (final) {
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'H':
        case 'F':
        case 'E':
        case 'P':
        case 'Q':
        case 'R':
        case 'S': {
            const std::string params = "1;" + std::to_string(mods + 1);
            csiKey(params, final, out);
            return;
        }
        case 'M':
            out.push_back(keyEvent(code::enter));
            return;
        default:
            break;
    }
    // Application keypad forms, should a terminal send them anyway.
    constexpr std::string_view keypad = "jklmnopqrstuvwxyX";
    constexpr std::string_view chars = "*+,-./0123456789=";
    const auto at = keypad.find(final);
    if (at != std::string_view::npos) {
        out.push_back(keyEvent(static_cast<uint8_t>(chars[at])));
    }
}

// Bytes of a control sequence: parameters and intermediates, then one final byte.
bool isFinalByte(uint8_t x) {
    return x >= 0x40 && x <= 0x7E;
}
bool isParameterOrIntermediate(uint8_t x) {
    return x >= 0x20 && x <= 0x3F;
}
// A started sequence longer than this is no sequence: its ESC is taken as the key.
constexpr std::size_t longestSequence = 64;

// An ESC whose sequence never came: the Esc key once the timeout passed, else wait for more.
std::size_t escapeIfComplete(bool complete, std::vector<InputEvent>& out) {
    if (!complete) {
        return 0;
    }
    out.push_back(keyEvent(code::esc));
    return 1;
}

// The Linux console's F1..F5: ESC [ [ A..E.
std::size_t linuxFunctionKey(std::string_view s, bool complete, std::vector<InputEvent>& out) {
    if (s.size() == 3) {
        return escapeIfComplete(complete, out);
    }
    if (s[3] >= 'A' && s[3] <= 'E') {
        out.push_back(namedKey(Named::F1, 0, s[3] - 'A'));
    }
    return 4;
}

// ESC [ parameters final.
std::size_t csiSequence(std::string_view s, bool complete, std::vector<InputEvent>& out) {
    if (s.size() >= 3 && s[2] == '[') {
        return linuxFunctionKey(s, complete, out);
    }
    for (std::size_t i = 2; i < s.size(); ++i) {
        const auto x = static_cast<uint8_t>(s[i]);
        if (isFinalByte(x)) {
            csiKey(s.substr(2, i - 2), static_cast<char>(x), out);
            return i + 1;
        }
        if (!isParameterOrIntermediate(x)) {  // not a sequence after all: drop its start
            return i;
        }
    }
    return escapeIfComplete(complete || s.size() > longestSequence, out);
}

// ESC O, an optional modifier digit, final.
std::size_t ss3Sequence(std::string_view s, bool complete, std::vector<InputEvent>& out) {
    std::size_t i = 2;
    int mods = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        mods = (s[i] - '0') - 1;
        ++i;
    }
    if (i > 3) {  // one modifier digit at most: this was Alt+O and typed digits
        out.push_back(altKey('O'));
        return 2;
    }
    if (i == s.size()) {
        return escapeIfComplete(complete, out);
    }
    ss3Key(mods < 0 ? 0 : mods, s[i], out);
    return i + 1;
}

}  // namespace

std::size_t decodeEscape(std::string_view s, bool complete, std::vector<InputEvent>& out) {
    if (s.size() == 1) {
        return escapeIfComplete(complete, out);
    }
    const char c = s[1];
    if (complete && s.size() == 2 && (c == '[' || c == 'O')) {  // Alt+[ or Alt+O after all
        out.push_back(altKey(static_cast<char32_t>(c)));
        return 2;
    }
    if (c == '[') {
        return csiSequence(s, complete, out);
    }
    if (c == 'O') {
        return ss3Sequence(s, complete, out);
    }
    const auto x = static_cast<uint8_t>(c);
    if (x >= 0x20 && x < 0x7F) {  // Alt held: ESC before the key
        out.push_back(altKey(static_cast<char32_t>(x)));
        return 2;
    }
    out.push_back(keyEvent(code::esc));
    return 1;
}

}  // namespace zk
