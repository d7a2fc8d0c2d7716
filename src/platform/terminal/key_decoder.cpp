#include "platform/terminal/key_decoder.h"

#include <array>

#include "console/key_codes.h"
#include "platform/terminal/escape_keys.h"
#include "platform/terminal/key_forms.h"

namespace zk {

namespace {

using namespace keyforms;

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
        return decodeEscape(s, complete, out);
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
