#pragma once

// The speed factor and the delays it scales. A frame's polls and a delay's iterations are
// counts of the speed factor; the time each stands for is fixed against a clock read
// (fight/pace.h).

#include <cstdint>

#include "fight/game.h"

namespace zk {

// Counts clock reads over 5 seconds; at least 1. Called by player entry.
float measureSpeed(Game& game);

// Waits k delay units of the match's speed factor; reads no keys, draws nothing.
void delayUnits(Game& game, float k);

// How many delay iterations delayUnits stands for: k times the speed factor in single
// precision, rounded down; none below 1.
uint64_t delayIterations(float k, float speedFactor);

// How many times an action frame polls the keyboard: the speed factor rounded down, at
// least once.
uint64_t pollsPerFrame(float speedFactor);

}  // namespace zk
