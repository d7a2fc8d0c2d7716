#pragma once

// What the page's script and the engine share, in the wasm memory (a SharedArrayBuffer).
// The page reads and writes these words through Int32Array and Uint8Array views at the
// addresses it is handed once, always with Atomics for the atomic words. The layout is
// plain 32-bit words so the script can name each one by its index; the static_asserts
// below pin it.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "console/key_queue.h"

namespace zk {

// Keys, from the page to the key pump. The page is the only writer of tail and the
// entries, the pump the only writer of head; both counters run on and wrap at 2^32.
//   word 0  tail: entries written so far. The page stores an entry at
//           entries[tail % size], then stores tail + 1 and notifies word 0.
//   word 1  head: entries the pump has taken. When tail - head == size the ring is
//           full and the page drops the key.
//   word 2 + i  entry i: code | scan << 8 | kind << 16 | seat << 18.
struct WebKeyRing {
    static constexpr uint32_t size = 256;
    enum Kind : int32_t {
        KeyPress = 0,  // a key for the queue: a character code, or code 0 and a scan code
        KeyDown = 1,   // a key went down that leaves nothing to read (Shift, Ctrl, Alt alone)
        Unseen = 2,    // code 1: the page is hidden during a bout, its time held; code 0: shown
    };
    // Who pressed it: the host's page writes a network guest's keys with its seat, and the
    // engine judges them where it reads them.
    enum Seat : int32_t {
        ThisPage = 0,  // this page's keyboard, touch pads and gamepads
        Guest = 1,     // a network guest's key
    };
    static constexpr uint32_t kindShift = 16;
    static constexpr uint32_t kindMask = 0x3;
    static constexpr uint32_t seatShift = 18;

    std::atomic<int32_t> tail{0};
    std::atomic<int32_t> head{0};
    std::array<std::atomic<int32_t>, size> entries{};
};

// Page 0 as it is to be shown, from the engine to the page, under a sequence lock: the
// engine makes sequence odd, writes, and makes it even again; the page copies the frame and
// keeps the copy only if it saw the same even sequence before and after.
//   word 0  sequence
//   word 1  notice: 1 while a "frame ready" message is on its way to the page. The engine
//           posts one only when it sets this from 0; the page sets it to 0 before it reads.
//   word 2  mode (1 GameMode 40 x 25, 2 HelpMode 80 x 30, 0 nothing shown yet)
//   word 3  width, word 4 height, word 5 background colour (0 to 15)
//   word 6  the edit mark: 0 none, 1 its cell as words 9 to 11 say, 2 the same underlined
//   word 7  its row, word 8 its column (from 1)
//   word 9  the colour of the marked cell's character, word 10 the colour of the cell, word 11
//           the character drawn there (the exclusive-or of the mark with what is under it)
//   byte 48 + 2 i, 48 + 2 i + 1: cell i (row-major): its character code, and its colour with
//           bit 7 set for a blank cell
struct WebFrame {
    // Word 2's values: the screen mode shown, as the page draws and reads it.
    enum Mode : int32_t { NoMode = 0, GameMode = 1, HelpMode = 2 };
    // The largest screen a mode has: HelpMode's 80 x 30.
    static constexpr int32_t maxWidth = 80;
    static constexpr int32_t maxHeight = 30;
    static constexpr std::size_t maxCells = std::size_t{maxWidth} * maxHeight;

    std::atomic<int32_t> sequence{0};
    std::atomic<int32_t> notice{0};
    int32_t mode = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t background = 0;
    int32_t markShape = 0;
    int32_t markRow = 0;
    int32_t markColumn = 0;
    int32_t markGlyphColor = 0;
    int32_t markCellColor = 0;
    int32_t markGlyph = 0;
    std::array<uint8_t, 2 * maxCells> cells{};
};

inline constexpr uint8_t webBlankBit = 0x80;

// One ring entry as the engine takes it.
struct WebKeyEntry {
    WebKeyRing::Kind kind = WebKeyRing::KeyPress;
    Key key;
};

// Nothing for an entry of a kind or seat this engine does not know, so a page that knows
// more can never type as another seat.
constexpr std::optional<WebKeyEntry> readKeyEntry(int32_t entry) {
    const auto bits = static_cast<uint32_t>(entry);
    const uint32_t kind = (bits >> WebKeyRing::kindShift) & WebKeyRing::kindMask;
    const uint32_t seat = bits >> WebKeyRing::seatShift;
    if (kind > WebKeyRing::Unseen || seat > WebKeyRing::Guest) {
        return std::nullopt;
    }
    return WebKeyEntry{
        .kind = static_cast<WebKeyRing::Kind>(kind),
        .key = {.code = static_cast<uint8_t>(bits & 0xFFu),
                .scan = static_cast<uint8_t>((bits >> 8) & 0xFFu),
                .seat = seat == WebKeyRing::Guest ? KeySeat::Guest : KeySeat::Keyboard},
    };
}

static_assert(std::atomic<int32_t>::is_always_lock_free);
static_assert(sizeof(std::atomic<int32_t>) == 4 && alignof(std::atomic<int32_t>) == 4);
static_assert(std::is_standard_layout_v<WebKeyRing> && std::is_standard_layout_v<WebFrame>);
static_assert(offsetof(WebKeyRing, tail) == 0 && offsetof(WebKeyRing, head) == 4);
static_assert(offsetof(WebKeyRing, entries) == 8);
static_assert(sizeof(WebKeyRing) == 8 + 4 * WebKeyRing::size);
static_assert(offsetof(WebFrame, sequence) == 0 && offsetof(WebFrame, notice) == 4);
static_assert(offsetof(WebFrame, mode) == 8 && offsetof(WebFrame, background) == 20);
static_assert(offsetof(WebFrame, markShape) == 24 && offsetof(WebFrame, markGlyph) == 44);
static_assert(offsetof(WebFrame, cells) == 48);

}  // namespace zk
