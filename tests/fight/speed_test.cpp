#include <gtest/gtest.h>

#include <limits>

#include "bout_fixture.h"
#include "console/text_screen.h"
#include "fight/frame_loop.h"
#include "fight/pace.h"
#include "fight/speed.h"
#include "support/test_game.h"

namespace zk {
namespace {

constexpr uint64_t most = std::numeric_limits<uint64_t>::max();

TEST(Speed, DelayIterationsAreTheSinglePrecisionProductRoundedDown) {
    struct Case {
        float k;
        float speedFactor;
        uint64_t want;
    };
    const Case cases[] = {
        {0.3f, 10.0f, 3},
        {0.3f, 100.0f, 30},  // the product is a little above 30
        {0.3f, 3.0f, 0},     // about 0.9: no iteration at all
        {0.5f, 1.0f, 0},
        {0.0f, 1000.0f, 0},
        {2.0f, 100000.0f, 200000},
        {0.8f, 1.0f, 0},
        {2.0f, 16777217.0f, 33554432},  // the factor itself is stored rounded
        {2.0f, 3e38f, most},            // past 64 bits the loop still ends
        {2.0f, std::numeric_limits<float>::infinity(), most},
        {2.0f, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(delayIterations(c.k, c.speedFactor), c.want)
            << "k " << c.k << " factor " << c.speedFactor;
    }
}

TEST(Speed, AnActionFramePollsTheFactorRoundedDownAndAtLeastOnce) {
    struct Case {
        float speedFactor;
        uint64_t want;
    };
    const Case cases[] = {{0.0f, 1},          {0.5f, 1},     {1.0f, 1}, {2.99f, 2},
                          {5e9f, 5000000000}, {1e30f, most}, {-3.0f, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(pollsPerFrame(c.speedFactor), c.want) << "factor " << c.speedFactor;
    }
}

// The delay shows what was drawn before it, and only then waits.
TEST(Speed, DelayPresentsPageZeroFirst) {
    BoutGame t;
    printItem(t.console, "BEAM", Separator::Semicolon);
    delayUnits(t.game, 0.3f);
    ASSERT_EQ(t.platform.shown.size(), 1u);
    EXPECT_EQ(rowsDump(t.platform.shown[0].cells, 40, 1, 1), "\n01|BEAM\n");
    EXPECT_EQ(t.platform.clockReads(), 0);
}

// Every pass is one clock read; the count stops at the first read 5 seconds on. With a clock
// that steps by 1 hundredth per read that is 500 reads after the first, with 7 hundredths 72.
TEST(Speed, MeasureCountsTheClockReadsOfFiveSeconds) {
    struct Case {
        int hours, minutes, seconds, hundredths;
        uint32_t step;
        float lowest, highest;
    };
    const Case cases[] = {
        {12, 0, 0, 0, 1, 500.0f, 500.0f},
        {0, 0, 0, 0, 7, 72.0f, 72.0f},
        {1, 0, 0, 0, 600, 1.0f, 1.0f},  // a clock step longer than the whole measurement
        // Across midnight the clock starts again at 0; the measurement still ends after
        // about 5 seconds of clock steps (single precision makes it one read more or less).
        {23, 59, 58, 0, 1, 499.0f, 502.0f},
        {23, 59, 59, 99, 1, 499.0f, 502.0f},
    };
    for (const Case& c : cases) {
        TestGame t;
        t.platform.setTimeOfDay(c.hours, c.minutes, c.seconds, c.hundredths);
        t.platform.setClockStep(c.step);
        const float factor = measureSpeed(t.game);
        SCOPED_TRACE(std::to_string(c.hours) + ":" + std::to_string(c.minutes) + " step " +
                     std::to_string(c.step));
        EXPECT_GE(factor, c.lowest);
        EXPECT_LE(factor, c.highest);
        EXPECT_EQ(static_cast<float>(t.platform.clockReads()), factor + 1.0f);
    }
}

}  // namespace
}  // namespace zk
