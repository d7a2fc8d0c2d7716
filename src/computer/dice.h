#pragma once

// The computer player's own chance, apart from the game's generator: drawing from that one
// would change the damage the fighters do.

#include <cstdint>

namespace zk {

struct Dice {
    uint64_t state = 0;

    // Splitmix64: every seed gives a sequence of its own.
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // From 0 up to, not including, 1.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    bool chance(double p) { return unit() < p; }
};

}  // namespace zk
