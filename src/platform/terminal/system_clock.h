#pragma once

#include <cstdint>

#include "console/platform.h"

namespace zk {

// The local time of day, read afresh on every call. The speed test counts these reads; a
// bout's pace is laid out in time from that count (fight/pace), so their cost no longer
// sets it.
TimeOfDay readTimeOfDay();

// The same read with the local-time conversion done once per second of the real-time clock
// (only then can hours, minutes or seconds change, a zone's change of offset included), so
// each call costs one clock read. The platform keeps the cache for as long as it reads.
struct LocalTimeCache {
    int64_t second = INT64_MIN;  // the clock's second the fields below belong to
    TimeOfDay local;
};
TimeOfDay readTimeOfDay(LocalTimeCache& cache);

// The PC timer tick, 18.2 per second, from a monotonic clock (origin: first call's epoch).
uint64_t readTicks();

// The monotonic clock in nanoseconds.
uint64_t readMonotonicNanos();

}  // namespace zk
