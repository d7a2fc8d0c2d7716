#pragma once

// A bout as the game draws it, recorded as every page 0 the console presented: the frames
// both output benchmarks replay.

#include <cstdint>
#include <vector>

#include "console/platform.h"

namespace zk {

struct Bout {
    std::vector<std::vector<Cell>> frames;
    std::vector<uint8_t> backgrounds;
    int16_t width = 0;
    int16_t height = 0;
};

// The static screen on page 1, then 600 frames of page 1 copied back, the status block and
// both figures drawn on page 0.
Bout recordBout();

DisplayImage imageOf(const Bout& bout, std::size_t frame);

}  // namespace zk
