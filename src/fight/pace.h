#pragma once

// One pace whatever compiled the game and whatever runs it: an action frame's poll and a
// delay's iteration are padded to fixed shares of a clock read, the unit the speed factor
// counts in.

#include "fight/game.h"

namespace zk {

// The chosen shares. The speed factor counts the clock reads of 5 seconds, so an action frame
// (speed-factor polls) lasts 5 s / 50 = 100 ms and a delay unit (speed-factor iterations)
// 5 s / 100 = 50 ms.
inline constexpr double pollShare = 1.0 / 50.0;
inline constexpr double iterationShare = 1.0 / 100.0;

// What one calibration measured, in clock reads.
struct PaceMeasurement {
    double pollBefore = 0.0;  // an action frame's empty poll without padding
    double pollAfter = 0.0;   // and with the padding chosen
    double iterationBefore = 0.0;
    double iterationAfter = 0.0;
    BusyPadding padding;
};

// Called once per run before the first bout (player entry calls it after every speed test;
// it does its work only the first time). Times the empty poll and the delay iteration against
// the clock read and sets the console's padding so that they cost pollShare and
// iterationShare of it. Takes about half a second of busy work; takes no key, so keys typed
// meanwhile wait for the bout. A platform that watches every poll (the scripted one of the
// tests) makes each poll an event, not a cost: nothing is timed and the padding stays none.
// Returns what it measured, all zero when it did nothing.
PaceMeasurement calibratePace(Game& game);

}  // namespace zk
