#include <cstdint>

#include <gtest/gtest.h>

#include "console/timer_ticks.h"

namespace zk {
namespace {

// The platforms' clocks: a tick starts exactly on its 5000/91 ms, and a monotonic clock that
// has run for years still counts without overflow.
TEST(TimerTicks, MonotonicTimeCountsWholeTicks) {
    struct Case {
        uint64_t seconds;
        uint64_t nanoseconds;
        uint64_t ticks;
    };
    const Case cases[] = {
        {0, 0, 0},
        {0, 54'945'054, 0},  // just before 5000/91 ms
        {0, 54'945'055, 1},
        {4, 999'999'999, 90},
        {5, 0, 91},
        {86'400, 0, 1'572'480},
        {1'000'000'000'000, 0, 18'200'000'000'000},  // 31,700 years of uptime
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.seconds << " s " << tc.nanoseconds << " ns");
        EXPECT_EQ(ticksAt(tc.seconds, tc.nanoseconds), tc.ticks);
    }
}

TEST(TimerTicks, TicksLastTheirWholeMilliseconds) {
    struct Case {
        uint64_t ticks;
        uint64_t milliseconds;
    };
    const Case cases[] = {{0, 0}, {1, 54}, {18, 989}, {91, 5000}, {1'572'480, 86'400'000}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.ticks);
        EXPECT_EQ(millisecondsOfTicks(tc.ticks), tc.milliseconds);
    }
}

}  // namespace
}  // namespace zk
