// The browser's frame encoding, on the host: what the page reads from shared memory.
#include "platform/web/frame_image.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zk {
namespace {

// Fills a grid with a repeating pattern, encodes it as the page would receive it, and compares the
// resulting bytes with values recomputed from the same pattern. The later test goes the other way,
// unpacking key entries that arrive as packed integers. The helper returns the source cells
// together with the encoded frame, and each call builds its own pair, so the tests share no state.
struct Encoded {
    std::vector<Cell> cells;
    std::unique_ptr<WebFrame> frame = std::make_unique<WebFrame>();
};

Encoded encode(int16_t width, int16_t height, std::optional<EditMark> mark = std::nullopt) {
    Encoded out;
    out.cells.assign(static_cast<std::size_t>(width * height), Cell{});
    for (std::size_t i = 0; i < out.cells.size(); ++i) {
        out.cells[i].ch = static_cast<uint8_t>('A' + i % 26);
        // Cell 1 gets 17, which must come out as 1 because only the low four bits are kept.
        out.cells[i].color = static_cast<uint8_t>(16 + i % 16);  // high bits must not leak
        out.cells[i].blank = i % 3 == 0;
    }
    // The image only points at the cells, so they must be filled before the encoding and outlive
    // it.
    DisplayImage image{ScreenMode::GameMode, width, height, &out.cells, 17, mark};
    encodeFrame(image, *out.frame);
    return out;
}

TEST(WebFrameEncoding, CellsCarryCharacterColourAndBlankBit) {
    const Encoded e = encode(40, 25);
    EXPECT_EQ(e.frame->mode, 1);
    EXPECT_EQ(e.frame->width, 40);
    EXPECT_EQ(e.frame->height, 25);
    EXPECT_EQ(e.frame->background, 1);  // 17 & 15
    // Index 999 is the last cell of the 40 by 25 grid: 999 % 3 is 0, so it reads as a space with
    // colour 7 plus the blank bit.
    for (std::size_t i : {0u, 1u, 2u, 999u}) {
        const bool blank = i % 3 == 0;
        // Each cell takes two bytes, the character first and then its colour; a blank cell gives a
        // space in place of its letter.
        EXPECT_EQ(e.frame->cells[2 * i], blank ? 32 : 'A' + i % 26) << i;
        EXPECT_EQ(e.frame->cells[2 * i + 1], (i % 16) | (blank ? webBlankBit : 0)) << i;
    }
}

TEST(WebFrameEncoding, MarkOffTheGridIsNotShownAndAnEmptyPageHasNoSize) {
    // Column 41 lies past a 40-column grid, so the shape must be 0.
    const Encoded pending = encode(40, 25, EditMark{5, 41, false, 15});
    EXPECT_EQ(pending.frame->markShape, 0);
    const Encoded onGrid = encode(40, 25, EditMark{2, 3, false, 15});
    EXPECT_NE(onGrid.frame->markShape, 0);
    EXPECT_EQ(onGrid.frame->markRow, 2);
    EXPECT_EQ(onGrid.frame->markColumn, 3);

    auto frame = std::make_unique<WebFrame>();
    // With no cells to read, the size drops to zero whatever the image claims, while the mode
    // still comes through.
    encodeFrame(DisplayImage{ScreenMode::HelpMode, 80, 30, nullptr, 0, std::nullopt}, *frame);
    EXPECT_EQ(frame->mode, 2);
    EXPECT_EQ(frame->width, 0);
    EXPECT_EQ(frame->height, 0);
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// The key ring's entries as the pump reads them: a guest's seat comes through, and an entry
// of a kind or seat this engine does not know is no key at all.
TEST(WebKeyRingEntry, ReadsTheSeatAndRefusesWhatItDoesNotKnow) {
    struct Case {
        const char* what;
        uint32_t entry;
        std::optional<WebKeyEntry> expected;
    };
    constexpr uint32_t guest = uint32_t{WebKeyRing::Guest} << WebKeyRing::seatShift;
    constexpr uint32_t keyDown = uint32_t{WebKeyRing::KeyDown} << WebKeyRing::kindShift;
    const Case cases[] = {
        {"this page's key", 'a', WebKeyEntry{WebKeyRing::KeyPress, Key{'a', 0}}},
        {"this page's scan key", 72u << 8, WebKeyEntry{WebKeyRing::KeyPress, Key{0, 72}}},
        {"a guest's key", guest | '4',
         WebKeyEntry{WebKeyRing::KeyPress, Key{'4', 0, KeySeat::Guest}}},
        {"a guest's modifier", guest | keyDown,
         WebKeyEntry{WebKeyRing::KeyDown, Key{0, 0, KeySeat::Guest}}},
        {"an unknown kind", (2u << WebKeyRing::kindShift) | 'a', std::nullopt},
        {"an unknown seat", (2u << WebKeyRing::seatShift) | 'a', std::nullopt},
        {"a seat far off", 0x80000000u | 'a', std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The top-bit entry turns negative in this cast, and must still be refused.
        const std::optional<WebKeyEntry> read = readKeyEntry(static_cast<int32_t>(c.entry));
        // A mismatch ends the test here, so neither optional is read below while empty.
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (read) {
            EXPECT_EQ(read->kind, c.expected->kind);
            EXPECT_EQ(read->key.code, c.expected->key.code);
            EXPECT_EQ(read->key.scan, c.expected->key.scan);
            EXPECT_EQ(read->key.seat, c.expected->key.seat);
        }
    }
}

}  // namespace
}  // namespace zk
