#include "platform/terminal/key_decoder.h"

#include <array>

#include "console/key_codes.h"
#include "platform/terminal/pc_keys.h"

namespace zk {

namespace {

using namespace pckeys;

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
            v = v < 0 ? ch - '0' : (v > 1'000'000 ? v : v * 10 + (ch - '0'));
        } else {
            out.wellFormed = false;  // a marker inside, or an intermediate byte: no key
        }
    }
    return out;
}

// The terminal's answers to the startup queries: ESC [ ? flags u and ESC [ ? ... c.
void queryAnswer(const CsiParams& p, char final, std::vector<InputEvent>& out) {
    if (final == 'u') {
        out.push_back({InputEvent::Kind::KittyFlags, Key{}, p.get(0, 0, 0)});
    } else if (final == 'c') {
        out.push_back({InputEvent::Kind::DeviceAttributes, Key{}, 0});
    }
}

// ESC [ parameters final: a key, or the terminal's answer or focus event.
void csiEvent(std::string_view params, char final, std::vector<InputEvent>& out) {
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
    csiKey(p, final, out);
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
            csiEvent(s.substr(2, i - 2), static_cast<char>(x), out);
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

// Decodes the key at the front of s, which starts with ESC.
std::size_t escapeKey(std::string_view s, bool complete, std::vector<InputEvent>& out) {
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

InputEvent asciiKey(uint8_t b) {
    if (b == 127) {
        return keyEvent(code::backspace);
    }
    if (b == 0) {
        return keyEvent(0, scan::ctrl2);
    }
    return keyEvent(b);
}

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

// An overlong form (NUL as three bytes) or a surrogate is no character.
bool isCharacter(char32_t cp, int length) {
    constexpr std::array<char32_t, 5> shortest{0, 0, 0x80, 0x800, 0x10000};
    return cp >= shortest[static_cast<std::size_t>(length)] && cp <= 0x10FFFF &&
           !(cp >= 0xD800 && cp <= 0xDFFF);
}

// A character of two to four bytes; a broken form is dropped, a byte at a time where its
// continuation is missing.
std::size_t utf8Character(std::string_view s, bool complete, std::vector<InputEvent>& out) {
    const auto lead = static_cast<uint8_t>(s[0]);
    const int length = utf8Length(lead);
    if (length == 0) {
        return 1;
    }
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= s.size()) {
            return complete ? 1 : 0;
        }
        if ((static_cast<uint8_t>(s[static_cast<std::size_t>(i)]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    char32_t cp = lead & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
    for (int i = 1; i < length; ++i) {
        cp = (cp << 6) | (static_cast<uint8_t>(s[static_cast<std::size_t>(i)]) & 0x3Fu);
    }
    if (isCharacter(cp, length)) {
        out.push_back(characterKey(cp));
    }
    return static_cast<std::size_t>(length);
}

// Decodes one key from the front of s; returns the bytes used, or 0 when s is an incomplete
// start and more bytes may come (never 0 when complete is set).
std::size_t decodeOne(const KeyDecoder& decoder, std::string_view s, bool complete,
                      std::vector<InputEvent>& out) {
    const auto b = static_cast<uint8_t>(s[0]);
    if (b == code::esc) {
        return escapeKey(s, complete, out);
    }
    if (b < 0x80) {
        out.push_back(asciiKey(b));
        return 1;
    }
    if (!decoder.utf8) {
        out.push_back(characterKey(b));
        return 1;
    }
    return utf8Character(s, complete, out);
}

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
    decoder.pending.erase(0, at);
}

}  // namespace

void decodeKeys(KeyDecoder& decoder, std::string_view bytes, uint64_t nowMs,
                std::vector<InputEvent>& out) {
    expireKeys(decoder, nowMs, out);
    decoder.pending.append(bytes);
    drain(decoder, false, out);
    if (!decoder.pending.empty() && !bytes.empty()) {
        decoder.pendingSince = nowMs;  // the timeout counts from the last byte of the start
    }
}

void expireKeys(KeyDecoder& decoder, uint64_t nowMs, std::vector<InputEvent>& out) {
    if (!decoder.pending.empty() && nowMs - decoder.pendingSince >= escapeTimeoutMs) {
        drain(decoder, true, out);
    }
}

int pendingTimeoutMs(const KeyDecoder& decoder, uint64_t nowMs) {
    if (decoder.pending.empty()) {
        return -1;
    }
    const uint64_t waited = nowMs - decoder.pendingSince;
    return waited >= escapeTimeoutMs ? 0 : static_cast<int>(escapeTimeoutMs - waited);
}

}  // namespace zk
