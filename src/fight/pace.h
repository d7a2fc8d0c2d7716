#pragma once

// One pace whatever compiled the game and whatever runs it. The speed factor counts the clock
// reads of the speed test's 5 seconds, and an action frame's poll and a delay's iteration each
// stand for a fixed share of one clock read; so the time they stand for follows from the speed
// test alone, and an action frame (speed-factor polls) lasts 5 s / 50 = 100 ms and a delay
// unit (speed-factor iterations) 5 s / 100 = 50 ms on every machine. The frame waits on the
// key queue through that time instead of spinning through its polls, and a delay sleeps.

#include <cstdint>
#include <optional>

#include "console/keyboard.h"
#include "fight/game.h"

namespace zk {

// The first real past what a 64-bit count holds (2^64): counts and lengths from a file's
// speed factor are held below it.
inline constexpr double pastLargestCount = 18446744073709551616.0;

inline constexpr double pollShare = 1.0 / 50.0;
inline constexpr double iterationShare = 1.0 / 100.0;

// Reads the clock until it has gone `seconds` on from its first read and returns the reads
// after the first (at least 1); keeps the time one read took in the console's pace clock.
// measureSpeed (fight/speed.h) is this over 5 seconds.
int32_t countClockReads(Game& game, float seconds);

// Where a bout starts in a run whose clock read nothing has timed yet (a game loaded from the
// main menu, its speed factor from the file), times it briefly, as the speed test would. Not
// where every poll is watched (the scripted platform of the tests): its polls are events, and
// its clock is the test's to move.
void timeClockReadOnce(Game& game);

// An action frame's polls laid out in time: poll i (from 1) stands at start + i x the time of
// one poll, and the frame ends at its last poll's time.
struct PacedFrame {
    uint64_t start = 0;
    double pollNanos = 0.0;
    uint64_t polls = 0;
    uint64_t taken = 0;     // the poll that took the last key; polls up to it are done
    uint64_t keyWaits = 0;  // the console's count when the polls were last in time
};

PacedFrame startFrame(Console& console, uint64_t polls);

// The frame's next key: one already queued, or the first to arrive before the last poll's
// time, taken at once by the poll of that moment (never one poll before the last key's).
// Nothing once the last poll's time has come or passed: the frame is over, and the next paced
// wait starts from its end. A key wait in between (the pause menu) moves the rest of the
// frame on by the time it took, as the polls would have waited for it.
std::optional<KeyText> nextFrameKey(Console& console, PacedFrame& frame);

// A delay of `iterations` delay iterations: sleeps until start + iterations x the time of one
// iteration, the start being the end of the paced wait before it. Takes no key.
void pacedDelay(Console& console, uint64_t iterations);

}  // namespace zk
