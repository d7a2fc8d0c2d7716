#pragma once

// Busy work that the optimiser cannot drop, and the padding that gives an action frame's poll
// and a delay's iteration fixed costs against a clock read. The padding is measured once per
// run (calibratePace, fight/pace.h); until then it is none.

#include <cstdint>

namespace zk {

// n empty iterations. The counter passes through a register the compiler must assume is read
// and written, so every iteration runs; counting up to, not through, n ends at any n.
inline void spin(uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) {
        asm volatile("" : "+r"(i));
    }
}

struct BusyPadding {
    // Spins before every poll of an action frame beyond the one each always has, and one more
    // before each of the first pollSpinFraction of a frame's polls: finer than one spin, which
    // is already a good share of a poll, and without a branch from one poll to the next that
    // the processor could mispredict.
    uint32_t pollSpins = 0;
    double pollSpinFraction = 0.0;  // from 0 up to, not including, 1
    // Spins added to a delay for each of its iterations; a fraction, as a spin is the whole
    // cost of an iteration.
    double spinsPerIteration = 0.0;
    bool calibrated = false;
};

// The padding of one action frame's polls.
struct FramePollPadding {
    uint64_t spins = 1;         // before every poll; at least one, so none is a branch around it
    uint64_t spinningMore = 0;  // the first this many polls spin one more

    uint64_t spinsBefore(uint64_t poll) const { return poll < spinningMore ? spins + 1 : spins; }
};

inline FramePollPadding framePollPadding(const BusyPadding& padding, uint64_t polls) {
    const double more = static_cast<double>(polls) * padding.pollSpinFraction;
    // Held within the frame's polls whatever the fraction (NaN counts as none).
    const uint64_t spinningMore = more >= static_cast<double>(polls) ? polls
                                  : more >= 1.0                      ? static_cast<uint64_t>(more)
                                                                     : 0;
    return {1 + uint64_t{padding.pollSpins}, spinningMore};
}

}  // namespace zk
