#pragma once

// The speed factor and the busy delays it scales. Nothing in a bout is timed by the clock:
// frames and animation pauses are loops whose lengths are multiples of the speed factor.

#include <cstdint>

#include "fight/game.h"

namespace zk {

// Counts clock reads over 5 seconds; at least 1. Called by player entry.
float measureSpeed(Game& game);

// Busy-waits k delay units of the match's speed factor; reads no keys, draws nothing.
void delayUnits(Game& game, float k);

// How many empty iterations delayUnits runs: k times the speed factor in single precision,
// rounded down; none below 1.
uint64_t delayIterations(float k, float speedFactor);

// How many times an action frame polls the keyboard: the speed factor rounded down, at
// least once.
uint64_t pollsPerFrame(float speedFactor);

// Runs a delay's n empty iterations together with the spins of padding they owe, as one run
// of spins; delayUnits calls it, the calibration of the padding times it.
void spinIterations(const BusyPadding& padding, uint64_t n);

}  // namespace zk
