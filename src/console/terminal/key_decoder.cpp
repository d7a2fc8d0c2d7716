/*
 * Turns the bytes a terminal sends into key events with PC character and scan codes. decodeKeys
 * adds new bytes to the decoder's pending text, and drain takes keys off its front one at a time
 * through decodeOne, which handles plain bytes, UTF-8 and Alt itself and hands escape sequences to
 * csiKey, kittyKey and ss3Key. A start that may still grow stays in pending, with pendingSince
 * marking when its last byte came. Once escapeTimeoutMs has passed, expireKeys decodes what is
 * left as complete, which is how a lone Esc is told from the start of a sequence. The caller has
 * to call expireKeys when pendingTimeoutMs runs out, or that Esc waits for the next input.
 */
#include "console/terminal/key_decoder.h"

#include <array>
#include <optional>

#include "console/key_codes.h"
#include "console/terminal/glyphs.h"

namespace zk {

namespace {

// Keys without a character code, each with its plain, Shift, Ctrl and Alt scan codes.
enum class Named : uint8_t { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, F1 };

struct NamedScans {
    uint8_t plain, shift, ctrl, alt;
};

// Shift leaves the cursor keys as they are on a PC keyboard.
constexpr std::array<NamedScans, 10> cursorScans{{{72, 72, 141, 152},
                                                  {80, 80, 145, 160},
                                                  {75, 75, 115, 155},
                                                  {77, 77, 116, 157},
                                                  {71, 71, 119, 151},
                                                  {79, 79, 117, 159},
                                                  {73, 73, 132, 153},
                                                  {81, 81, 118, 161},
                                                  {82, 82, 146, 162},
                                                  {83, 83, 147, 163}}};

// Bits as they stand after 1 is taken from the terminal's parameter: a parameter of 6 leaves 5,
// which is Shift with Ctrl.
constexpr int shiftBit = 1;
constexpr int altBit = 2;
constexpr int ctrlBit = 4;
constexpr int capsLockBit = 64;
constexpr int numLockBit = 128;

// A key with a character has scan code 0; a key without one has character code 0 and its scan
// code.
InputEvent keyEvent(uint8_t code, uint8_t scanCode = 0) {
    return {InputEvent::Kind::Key, Key{code, scanCode}, 0};
}
// For a key that went down but has no code to read: it can still end a wait for a key.
InputEvent keyDownEvent() {
    return {InputEvent::Kind::KeyDown, Key{}, 0};
}

// mods is the bit set (terminal modifier parameter minus 1); fkey 0..11 for F1..F12.
InputEvent namedKey(Named key, int mods, int fkey = 0) {
    // F1 to F10 have consecutive scan codes in each modifier's block, while F11 and F12 sit in
    // pairs two apart. Ctrl+F12 has fkey 11, so n is 1 and the scan code is f11 + 4 + 1. With
    // several modifiers held, Alt wins over Ctrl and Ctrl over Shift, as for the cursor keys.
    if (key == Named::F1) {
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
    // The table is indexed by Named's value, so its rows must keep the enum's order. F1 has no row
    // and has already returned above.
    const NamedScans& s = cursorScans[static_cast<std::size_t>(key)];
    return keyEvent(0, (mods & altBit) ? s.alt : (mods & ctrlBit) ? s.ctrl : s.plain);
}

// The PC scan code of a letter's key, for Alt+letter.
uint8_t letterScan(char lower) {
    // Keys along a row have consecutive scan codes, so a start and a position are enough: 'd' is
    // at position 2 of the second row, giving 30 + 2 = 32.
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

// Alt with a printable ASCII character: letters, digits, '-' and '=' have scan codes.
std::optional<InputEvent> altKey(char32_t c) {
    // Shift makes no difference to an Alt+letter scan code, so capitals are folded first; the row
    // lookup knows small letters only.
    if (c >= 'A' && c <= 'Z') {
        c = c - 'A' + 'a';
    }
    if (c >= 'a' && c <= 'z') {
        return keyEvent(0, letterScan(static_cast<char>(c)));
    }
    if (c >= '1' && c <= '9') {
        return keyEvent(0, static_cast<uint8_t>(scan::alt1 + (c - '1')));
    }
    // 0 stands to the right of 9 on the keyboard, so it follows Alt+9 instead of preceding Alt+1;
    // '-' and '=' come next.
    if (c == '0') {
        return keyEvent(0, scan::alt1 + 9);
    }
    if (c == '-') {
        return keyEvent(0, scan::alt1 + 10);
    }
    if (c == '=') {
        return keyEvent(0, scan::alt1 + 11);
    }
    return std::nullopt;
}

// ASCII, control characters included, keeps its value; anything else needs a place in code page
// 437. An empty result leaves the caller to choose between a bare key-down and nothing.
std::optional<InputEvent> characterKey(char32_t c) {
    if (c < 128) {
        return keyEvent(static_cast<uint8_t>(c));
    }
    if (const auto code = cp437FromUnicode(c)) {
        return keyEvent(*code);
    }
    return std::nullopt;
}

// The character Shift gives on a US keyboard, for terminals that report keys but no text.
char32_t usShifted(char32_t c) {
    // The two strings are paired by position, so they must stay the same length and order: ';' and
    // ':' are both at 16.
    constexpr std::string_view plain = "`1234567890-=[]\\;',./";
    constexpr std::string_view shifted = "~!@#$%^&*()_+{}|:\"<>?";
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 'A';
    }
    // Without the test for 128, the cast to char could turn a larger character into an ASCII one:
    // U+0131 would be looked up as '1'.
    const auto at = c < 128 ? plain.find(static_cast<char>(c)) : std::string_view::npos;
    return at == std::string_view::npos ? c : static_cast<char32_t>(shifted[at]);
}

// A parsed CSI sequence: fields separated by ';', each of sub-fields separated by ':'.
struct CsiParams {
    char prefix = 0;  // '?', '>', '<', '=' or none
    std::vector<std::vector<int>> fields;

    // A negative value marks a sub-field that was left empty, so an absent one and an empty one
    // both give the fallback.
    int get(std::size_t field, std::size_t sub, int fallback) const {
        if (field >= fields.size() || sub >= fields[field].size() || fields[field][sub] < 0) {
            return fallback;
        }
        return fields[field][sub];
    }
};

// "97;5:1" becomes {{97}, {5, 1}}, and "97;;65" becomes {{97}, {-1}, {65}}. There is at least one
// field, even for empty text.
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
            // The first digit replaces the -1. Past 1,000,000 further digits are ignored, so the
            // value never exceeds 10,000,009 and a long run of digits cannot overflow the int.
            v = v < 0 ? ch - '0' : (v > 1'000'000 ? v : v * 10 + (ch - '0'));
        }
    }
    return out;
}

// The ranges are tested from the particular to the general: the keypad codes lie above 57344 too,
// so they must be handled before the test that makes the remaining codes there bare key-downs.
void kittyKey(const CsiParams& p, int mods, int type, std::vector<InputEvent>& out) {
    const int code = p.get(0, 0, 0);
    const bool press = type == 1;
    // Modifier and lock keys alone: the wait they end is the only thing they do.
    if ((code >= 57441 && code <= 57454) || (code >= 57358 && code <= 57360) || code == 57363) {
        // Only the first press counts; a modifier that repeats while held gives no event.
        if (press) {
            out.push_back(keyDownEvent());
        }
        return;
    }
    // Without Ctrl, this key and the next one fall through to the bare key-down further down.
    if (code == 57362 && (mods & ctrlBit)) {  // Ctrl+Pause is Ctrl+Break
        out.push_back(keyEvent(0, scan::ctrlBreak));
        return;
    }
    if (code == 57361 && (mods & ctrlBit)) {
        out.push_back(keyEvent(0, scan::ctrlPrtSc));
        return;
    }
    if (code >= 57399 && code <= 57409) {  // keypad digits and point follow Num Lock
        // n is 0 to 9 for the digits and 10 for the point. Code 57406 gives n = 7: the character
        // '7' with Num Lock, otherwise nav[7] = 4, which is Named::Home. The entries are Named
        // values, so they depend on the enum's order; -1 is keypad 5, which has no cursor key.
        const int n = code - 57399;
        if (mods & numLockBit) {
            out.push_back(keyEvent(n == 10 ? '.' : static_cast<uint8_t>('0' + n)));
            return;
        }
        constexpr std::array<int, 11> nav{8, 5, 1, 7, 2, -1, 3, 4, 0, 6, 9};
        if (nav[static_cast<std::size_t>(n)] < 0) {
            out.push_back(keyDownEvent());
        } else {
            out.push_back(namedKey(static_cast<Named>(nav[static_cast<std::size_t>(n)]), mods));
        }
        return;
    }
    if (code >= 57410 && code <= 57416) {
        // Looked up by position from 57410; 57414 gives the carriage return, so keypad Enter reads
        // as a character like the rest.
        constexpr std::string_view keypad = "/*-+\r=,";
        out.push_back(
            keyEvent(static_cast<uint8_t>(keypad[static_cast<std::size_t>(code - 57410)])));
        return;
    }
    // These codes already name the cursor key, so Num Lock is not consulted.
    if (code >= 57417 && code <= 57426) {
        constexpr std::array<Named, 10> nav{Named::Left, Named::Right, Named::Up,   Named::Down,
                                            Named::PgUp, Named::PgDn,  Named::Home, Named::End,
                                            Named::Ins,  Named::Del};
        out.push_back(namedKey(nav[static_cast<std::size_t>(code - 57417)], mods));
        return;
    }
    if (code >= 57344) {  // any other key of the protocol's own: it went down, nothing to read
        out.push_back(keyDownEvent());
        return;
    }
    // Handled before the modifiers, so Enter, Esc and Backspace read the same with Alt or Ctrl
    // held; only Tab looks at Shift.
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
    // Tested before Ctrl, so Alt wins when both are held.
    if (mods & altBit) {
        const auto alt = c < 128 ? altKey(c) : std::nullopt;
        out.push_back(alt ? *alt : keyDownEvent());
        return;
    }
    if (mods & ctrlBit) {
        if (c >= 'a' && c <= 'z') {
            // Ctrl+letter is the letter's place in the alphabet: 'c' gives 3. The three bracket
            // keys below carry on from there with 27, 28 and 29.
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
    // The third field lists the characters typed, and each one found in the code page becomes its
    // own event. Any text at all sets typed, so the key's own character is not added to it.
    if (p.fields.size() > 2) {
        for (const int t : p.fields[2]) {
            if (t > 0) {
                if (const auto key = characterKey(static_cast<char32_t>(t))) {
                    out.push_back(*key);
                }
                typed = true;
            }
        }
    }
    if (typed) {
        return;
    }
    char32_t ch = c;
    // The second sub-field of the key is its shifted character, when the terminal sends it:
    // "97:65" with Shift gives 'A' directly. Otherwise the US layout decides.
    if (mods & shiftBit) {
        const int alternate = p.get(0, 1, -1);
        ch = alternate > 0 ? static_cast<char32_t>(alternate) : usShifted(c);
    }
    // Caps Lock comes after Shift and swaps the case, so Shift and Caps Lock together give a small
    // letter. The else keeps the second test from undoing the first.
    if ((mods & capsLockBit) && ch < 128 && ch >= 'a' && ch <= 'z') {
        ch = ch - 'a' + 'A';
    } else if ((mods & capsLockBit) && ch >= 'A' && ch <= 'Z') {
        ch = ch - 'A' + 'a';
    }
    const auto key = characterKey(ch);
    out.push_back(key ? *key : keyDownEvent());
}

void csiKey(std::string_view params, char final, std::vector<InputEvent>& out) {
    const CsiParams p = parseParams(params);
    // Sequences with '?' are the terminal's answers about itself, not keys; those with another
    // prefix are ignored.
    if (p.prefix == '?') {
        if (final == 'u') {
            out.push_back({InputEvent::Kind::KittyFlags, Key{}, p.get(0, 0, 0)});
        } else if (final == 'c') {
            out.push_back({InputEvent::Kind::DeviceAttributes, Key{}, 0});
        }
        return;
    }
    if (p.prefix != 0) {
        return;
    }
    // Terminals leave these out for a plain key press; the fallbacks then mean no modifiers and a
    // press, so a bare "CSI A" is Up.
    const int mods = p.get(1, 0, 1) - 1;
    const int type = p.get(1, 1, 1);
    if (type == 3) {  // a key released
        return;
    }
    switch (final) {
        case 'u':
            kittyKey(p, mods, type, out);
            return;
        case 'A':
            out.push_back(namedKey(Named::Up, mods));
            return;
        case 'B':
            out.push_back(namedKey(Named::Down, mods));
            return;
        case 'C':
            out.push_back(namedKey(Named::Right, mods));
            return;
        case 'D':
            out.push_back(namedKey(Named::Left, mods));
            return;
        case 'H':
            out.push_back(namedKey(Named::Home, mods));
            return;
        case 'F':
            out.push_back(namedKey(Named::End, mods));
            return;
        case 'E':  // keypad 5 without Num Lock
            out.push_back(keyDownEvent());
            return;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            // P, Q, R and S are F1 to F4, so the distance from 'P' is the function key's index.
            out.push_back(namedKey(Named::F1, mods, final - 'P'));
            return;
        case 'Z':
            out.push_back(keyEvent(0, scan::shiftTab));
            return;
        case '~':
            break;
        default:
            return;
    }
    const int n = p.get(0, 0, 0);
    // The entries are Named values and must follow the enum's order: 3 gives 9, Del. Home and End
    // each have two numbers, 1 and 7, 4 and 8.
    constexpr std::array<int, 9> nav{-1, 4, 8, 9, 5, 6, 7, 4, 5};  // 1..8 -> Named
    if (n >= 1 && n <= 8) {
        out.push_back(namedKey(static_cast<Named>(nav[static_cast<std::size_t>(n)]), mods));
        return;
    }
    // The numbering skips 16 and 22, marked by -1: 15 is F5, 17 is F6 and 24 is F12.
    constexpr std::array<int, 14> fkeys{0, 1, 2, 3, 4, -1, 5, 6, 7, 8, 9, -1, 10, 11};  // 11..24
    if (n >= 11 && n <= 24 && fkeys[static_cast<std::size_t>(n - 11)] >= 0) {
        out.push_back(namedKey(Named::F1, mods, fkeys[static_cast<std::size_t>(n - 11)]));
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
        case 'P':
        case 'Q':
        case 'R':
        case 'S': {
            // Rebuilt as CSI parameters so that csiKey decodes both forms: mods 4 becomes "1;5",
            // which csiKey reads back as 4.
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
    // The strings are paired by position: 'p' is at 6 and gives '0'. Any other final byte gives no
    // event.
    const auto at = keypad.find(final);
    if (at != std::string_view::npos) {
        out.push_back(keyEvent(static_cast<uint8_t>(chars[at])));
    }
}

// The sequence length a lead byte announces, or 0 for a byte that cannot start a character: a
// continuation byte, C0 and C1, which would only encode ASCII the long way, and F5 and up, beyond
// Unicode.
int utf8Length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// Decodes one key from the front of s; returns the bytes used, or 0 when s is an incomplete
// start and more bytes may come (never 0 when complete is set).
std::size_t decodeOne(const KeyDecoder& decoder, std::string_view s, bool complete,
                      std::vector<InputEvent>& out) {
    // s must not be empty; drain calls this only while bytes remain.
    const auto b = static_cast<uint8_t>(s[0]);
    if (b == code::esc) {
        // One ESC may be the Esc key or the start of a sequence, and only time can tell, so it is
        // held until complete is set.
        if (s.size() == 1) {
            if (!complete) {
                return 0;
            }
            out.push_back(keyEvent(code::esc));
            return 1;
        }
        const char c = s[1];
        // Must come before the two branches below, which would read these bytes as an unfinished
        // sequence and give Esc. Alt+O gives the scan code of 'o', 16 + 8 = 24; '[' has none, so
        // it is a bare key-down.
        if (complete && s.size() == 2 && (c == '[' || c == 'O')) {  // Alt+[ or Alt+O after all
            const auto alt = altKey(static_cast<char32_t>(c));
            out.push_back(alt ? *alt : keyDownEvent());
            return 2;
        }
        if (c == '[') {
            if (s.size() >= 3 && s[2] == '[') {  // Linux console F1..F5: CSI [ A..E
                if (s.size() == 3) {
                    if (complete) {
                        out.push_back(keyEvent(code::esc));
                        return 1;
                    }
                    return 0;
                }
                if (s[3] >= 'A' && s[3] <= 'E') {
                    out.push_back(namedKey(Named::F1, 0, s[3] - 'A'));
                }
                return 4;
            }
            // Looks for the final byte that ends the sequence. In ESC [ 1 ; 5 A it is at i = 5, so
            // the parameters are "1;5" and 6 bytes are used.
            for (std::size_t i = 2; i < s.size(); ++i) {
                const auto x = static_cast<uint8_t>(s[i]);
                if (x >= 0x40 && x <= 0x7E) {
                    csiKey(s.substr(2, i - 2), static_cast<char>(x), out);
                    return i + 1;
                }
                // The offending byte itself is not used up, so an ESC that begins the next
                // sequence is still decoded as one.
                if (x < 0x20 || x > 0x3F) {  // not a sequence after all: drop its start
                    return i;
                }
            }
            // The limit of 64 bytes keeps a sequence that never ends from being held on and on.
            // Only the ESC is used; the bytes after it are then decoded on their own.
            if (complete || s.size() > 64) {
                out.push_back(keyEvent(code::esc));
                return 1;
            }
            return 0;
        }
        if (c == 'O') {
            std::size_t i = 2;
            int mods = 0;
            // Some terminals put the modifier between the O and the final byte: ESC O 5 P gives
            // mods 4, so Ctrl+F1. A digit of 0 would give -1, which the call to ss3Key raises to
            // 0.
            while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
                mods = (s[i] - '0') - 1;
                ++i;
            }
            if (i == s.size()) {
                if (complete) {
                    out.push_back(keyEvent(code::esc));
                    return 1;
                }
                return 0;
            }
            ss3Key(mods < 0 ? 0 : mods, s[i], out);
            return i + 1;
        }
        const auto x = static_cast<uint8_t>(c);
        if (x >= 0x20 && x < 0x7F) {  // Alt held: ESC before the key
            const auto alt = altKey(static_cast<char32_t>(x));
            out.push_back(alt ? *alt : keyDownEvent());
            return 2;
        }
        // The byte after ESC is a control character or not ASCII, so the ESC stands alone and that
        // byte is decoded next.
        out.push_back(keyEvent(code::esc));
        return 1;
    }
    if (b < 0x80) {
        if (b == 127) {
            out.push_back(keyEvent(code::backspace));
        } else if (b == 0) {
            // A zero byte is what Ctrl+2 or Ctrl+Space sends; kittyKey gives those the same scan
            // code.
            out.push_back(keyEvent(0, scan::ctrl2));
        } else {
            out.push_back(keyEvent(b));
        }
        return 1;
    }
    // Without UTF-8 the byte's value is taken as its Unicode number, as in Latin-1.
    if (!decoder.utf8) {
        if (const auto key = characterKey(b)) {
            out.push_back(*key);
        }
        return 1;
    }
    const int length = utf8Length(b);
    if (length == 0) {
        return 1;
    }
    // The continuation bytes are checked before any is used. When one is wrong, only the lead byte
    // is dropped, so a key that follows a broken character is not lost.
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= s.size()) {
            return complete ? 1 : 0;
        }
        if ((static_cast<uint8_t>(s[static_cast<std::size_t>(i)]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    // The lead byte carries 5, 4 or 3 bits of the character and each later byte 6: C3 A9 gives (3
    // << 6) | 0x29 = 0xE9.
    char32_t cp = b & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
    for (int i = 1; i < length; ++i) {
        cp = (cp << 6) | (static_cast<uint8_t>(s[static_cast<std::size_t>(i)]) & 0x3Fu);
    }
    if (const auto key = characterKey(cp)) {
        out.push_back(*key);
    }
    return static_cast<std::size_t>(length);
}

// With complete set this empties pending, since decodeOne then always uses at least one byte.
void drain(KeyDecoder& decoder, bool complete, std::vector<InputEvent>& out) {
    std::size_t at = 0;
    while (at < decoder.pending.size()) {
        const std::size_t used =
            decodeOne(decoder, std::string_view(decoder.pending).substr(at), complete, out);
        if (used == 0) {
            break;
        }
        at += used;
    }
    // Erased once, after the loop, because decodeOne works on views into pending.
    decoder.pending.erase(0, at);
}

}  // namespace

void decodeKeys(KeyDecoder& decoder, std::string_view bytes, uint64_t nowMs,
                std::vector<InputEvent>& out) {
    // A start whose time has run out is settled before the new bytes are joined to it; otherwise
    // an Esc pressed long before a '[' would be read as a sequence.
    expireKeys(decoder, nowMs, out);
    decoder.pending.append(bytes);
    drain(decoder, false, out);
    // A call without bytes leaves the time alone, so polling with nothing to read cannot put off
    // the timeout.
    if (!decoder.pending.empty() && !bytes.empty()) {
        decoder.pendingSince = nowMs;  // the timeout counts from the last byte of the start
    }
}

void expireKeys(KeyDecoder& decoder, uint64_t nowMs, std::vector<InputEvent>& out) {
    // The subtraction is unsigned, so nowMs must come from a clock that never runs back: a time
    // before pendingSince would wrap to a huge wait and expire the start at once.
    if (!decoder.pending.empty() && nowMs - decoder.pendingSince >= escapeTimeoutMs) {
        drain(decoder, true, out);
    }
}

// How long the caller may wait for input before calling expireKeys: -1 when nothing is pending, 0
// when the time is already up, otherwise the milliseconds left.
int pendingTimeoutMs(const KeyDecoder& decoder, uint64_t nowMs) {
    if (decoder.pending.empty()) {
        return -1;
    }
    const uint64_t waited = nowMs - decoder.pendingSince;
    return waited >= escapeTimeoutMs ? 0 : static_cast<int>(escapeTimeoutMs - waited);
}

}  // namespace zk
