#pragma once

#include <cstdint>

#include "console/platform.h"

namespace zk {

// The local time of day, read afresh on every call: the speed factor counts these reads,
// so their cost sets the pace of a bout.
TimeOfDay readTimeOfDay();

// The PC timer tick, 18.2 per second, from a monotonic clock (origin: first call's epoch).
uint64_t readTicks();

}  // namespace zk
