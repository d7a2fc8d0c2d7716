// The terminal key decoder fed any byte stream in any pieces at any times.
//
// Input: a setup byte (bit 0: Latin-1 instead of UTF-8), then pieces: a header byte whose
// low 5 bits are the piece's length (0 means no bytes came: only the timeout is looked at)
// and whose top 3 bits scale the time step, a time step byte, then the piece's bytes.
//
// Every key is a character key or a scan code the console delivers (or one a PC gives and the
// console drops), Ctrl+Break comes only from Ctrl and Pause; the pending start stays
// short; a time past the timeout leaves nothing pending. Without time passing, how the stream
// is cut into pieces changes nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_codes.h"
#include "fuzz_input.h"
#include "platform/terminal/key_decoder.h"

namespace zk {
namespace {

using fuzz::check;

// Longer than any sequence the decoder waits for the end of.
constexpr std::size_t longestPending = 80;
// A sequence start this long may be cut short by the decoder's cap, which depends on how
// much came at once; below it the pieces must not matter.
constexpr std::size_t capFree = 32;

bool isCtrlBreak(Key key) {
    return key.code == 0 && key.scan == scan::ctrlBreak;
}

// Ctrl or Alt with a cursor or keypad key: real PC scan codes, which the console drops.
bool isDroppedPcScan(uint8_t s) {
    return s >= 141 && s <= 165;
}

// How often the stream's digits, all others left out, spell the Pause key's number: a
// sequence that names that key holds it whatever else the decoder skips in it.
std::size_t pauseKeys(std::string_view stream) {
    std::string digits;
    for (const char c : stream) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    std::size_t n = 0;
    for (std::size_t at = digits.find("57362"); at != std::string::npos;
         at = digits.find("57362", at + 1)) {
        ++n;
    }
    return n;
}

// Ctrl+Break ends the program from a typed line, so it must come only from the Pause key.
void checkEvents(const std::vector<InputEvent>& events, std::string_view stream) {
    std::size_t breaks = 0;
    for (const InputEvent& event : events) {
        if (event.kind != InputEvent::Kind::Key) {
            continue;
        }
        if (isCtrlBreak(event.key)) {
            ++breaks;
            continue;
        }
        check(isRecognised(event.key) || isDroppedPcScan(event.key.scan),
              "a key is a character or a recognised scan code");
    }
    check(breaks <= pauseKeys(stream), "Ctrl+Break only from Ctrl and the Pause key");
}

void checkPending(const KeyDecoder& decoder, uint64_t now) {
    check(decoder.pending.size() <= longestPending, "the pending start stays short");
    const int wait = pendingTimeoutMs(decoder, now);
    check(decoder.pending.empty() ? wait == -1
                                  : (wait >= 0 && wait <= static_cast<int>(escapeTimeoutMs)),
          "the time left is within the timeout");
}

// Flushes by time: nothing may stay pending afterwards.
void flush(KeyDecoder& decoder, uint64_t now, std::vector<InputEvent>& events) {
    expireKeys(decoder, now + escapeTimeoutMs, events);
    check(decoder.pending.empty(), "a flush by time leaves nothing pending");
    check(pendingTimeoutMs(decoder, now + escapeTimeoutMs) == -1, "and no time left");
}

}  // namespace
}  // namespace zk

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace zk;
    fuzz::ByteReader in{data, size};
    const bool utf8 = (in.byte() & 1) == 0;

    KeyDecoder timed{utf8, {}, 0};
    KeyDecoder untimed{utf8, {}, 0};
    std::vector<InputEvent> timedEvents;
    std::vector<InputEvent> untimedEvents;
    std::string stream;
    std::size_t mostPending = 0;
    uint64_t now = 1000;
    while (!in.done()) {
        const uint8_t header = in.byte();
        now += static_cast<uint64_t>(in.byte()) << (header >> 5);
        const std::string_view piece = in.text(header & 0x1F);
        if (piece.empty()) {
            expireKeys(timed, now, timedEvents);
        } else {
            decodeKeys(timed, piece, now, timedEvents);
            decodeKeys(untimed, piece, 0, untimedEvents);
            stream.append(piece);
        }
        checkPending(timed, now);
        checkPending(untimed, 0);
        mostPending = std::max(mostPending, untimed.pending.size());
    }
    flush(timed, now, timedEvents);
    flush(untimed, 0, untimedEvents);
    checkEvents(timedEvents, stream);
    checkEvents(untimedEvents, stream);

    if (mostPending > capFree) {
        return 0;
    }
    KeyDecoder whole{utf8, {}, 0};
    std::vector<InputEvent> wholeEvents;
    decodeKeys(whole, stream, 0, wholeEvents);
    flush(whole, 0, wholeEvents);
    fuzz::check(wholeEvents == untimedEvents, "the pieces decode as the whole stream");
    return 0;
}
