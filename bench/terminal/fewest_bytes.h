#pragma once

// The fewest bytes that could bring a terminal from one frame to the next, worked out on its
// own rather than from the renderer's choices, so the renderer can be measured against it.
//
// The model: changed cells are written in reading order (rows top to bottom, left to right).
// Each stretch of changed cells is reached from where the cursor is by the cheapest of an
// absolute move (CUP), the relative moves (CUF, CUB, CUU, CUD, BS, CR, LF, CHA) or by
// rewriting the unchanged cells between in the colours already set; a stretch of blank cells
// may be erased (ECH, or EL at the terminal's right edge) instead of written. The cursor is
// known only after an absolute move and one-column (ASCII) glyphs: after any other glyph the
// next move is absolute. Colour changes are the fewest SGR bytes over the whole bout,
// carried from frame to frame. Every frame that changes something also pays the
// synchronized-update wrapper, which the design asks for.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/platform.h"
#include "platform/terminal/renderer.h"

namespace zk {

class FewestBytes {
public:
    FewestBytes(int columns, int rows, const TerminalTraits& traits);

    // Bytes for the frame; the first call counts a full paint of a cleared terminal.
    std::size_t frame(const DisplayImage& next);

private:
    struct PenState {
        int fg, bg, attributes;
    };
    struct Need;  // what one written cell asks of the pen

    std::size_t penBytes(const std::vector<Need>& needs);
    std::size_t sgrBytes(const PenState& from, const PenState& to) const;

    int columns_;
    int rows_;
    TerminalTraits traits_;
    std::vector<CellLook> shown_;  // empty before the first frame
    int cursorRow_ = 0;            // 0: unknown
    int cursorColumn_ = 0;
    std::vector<std::pair<PenState, std::size_t>> pens_;  // reachable pens and their cost
};

}  // namespace zk
