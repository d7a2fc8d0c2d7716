#include <gtest/gtest.h>

#include <cmath>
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

// The delay shows what was drawn before it, and only then spins.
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

// A platform without a poll observer, as the terminal is, so polls take the queue's own path
// and the calibration runs; its clock does what `step` says at every read.
class UnwatchedPlatform : public Platform {
public:
    enum class Clock { Frozen, StepsEveryRead, StepsBackEveryRead };
    explicit UnwatchedPlatform(Clock clock = Clock::Frozen) : clock_(clock) {}

    bool supportsMode(ScreenMode) override { return true; }
    void present(const DisplayImage&) override { ++presents; }
    void bell() override {}
    KeyQueue& keyQueue() override { return keys; }
    TimeOfDay timeOfDay() override {
        ++clockReads;
        switch (clock_) {
            case Clock::Frozen:
                break;
            case Clock::StepsEveryRead:
                hundredths_ = (hundredths_ + 1) % 100;
                break;
            case Clock::StepsBackEveryRead:
                hundredths_ = (hundredths_ + 99) % 100;
                break;
        }
        return TimeOfDay{12, 0, 0, hundredths_};
    }
    uint64_t ticks() override { return 0; }
    void waitForEvent(uint64_t, uint64_t) override {}

    KeyQueue keys;
    int presents = 0;
    uint64_t clockReads = 0;

private:
    Clock clock_;
    int hundredths_ = 50;
};

// Marks each visit on the screen and stays in the bout.
PauseOutcome markingPauseMenu(Game& game) {
    printItem(game.console, "P", Separator::Semicolon);
    return PauseOutcome::Stay;
}

// Between polls that find nothing only a key can change what a poll must do; a padded frame
// still takes every key in order, shows what was drawn before it at its first poll, and what
// a key drew at the next.
TEST(Pace, PaddedPollsTakeEveryKeyAndShowEveryChange) {
    UnwatchedPlatform platform;
    Console console{platform};
    Game game{console, markingPauseMenu};
    game.match.fighters[0].column = 5;
    game.match.fighters[1].column = 30;
    console.padding.pollSpins = 2;
    console.padding.pollSpinFraction = 0.5;
    printItem(console, "FRAME", Separator::Semicolon);
    for (const char c : std::string("pdd")) {
        platform.keys.push(Key{static_cast<uint8_t>(c), 0});
    }
    EXPECT_EQ(runPolls(game, 100), AfterKey::Go);
    EXPECT_EQ(game.match.fighters[0].column, 7);
    EXPECT_EQ(console.column, 7);  // "FRAME" and one visit of the pause menu
    EXPECT_EQ(platform.presents, 2);
    EXPECT_TRUE(console.keys.empty());
}

TEST(Pace, AFramesPollPaddingIsWholeSpinsAndOneMoreForAShareOfThePolls) {
    struct Case {
        uint32_t spins;
        double fraction;
        uint64_t polls;
        uint64_t wantSpins;
        uint64_t wantSpinningMore;
    };
    const Case cases[] = {
        {0, 0.0, 1000, 1, 0},  // every poll spins once, padded or not
        {2, 0.25, 1000, 3, 250},       {0, 0.999, 1, 1, 0},   {0, 0.5, most, 1, uint64_t{1} << 63},
        {0, 1.5, most, 1, most},  // never more polls than the frame has
        {0, std::nan(""), 1000, 1, 0}, {0, -1.0, 1000, 1, 0},
    };
    for (const Case& c : cases) {
        BusyPadding padding;
        padding.pollSpins = c.spins;
        padding.pollSpinFraction = c.fraction;
        const FramePollPadding frame = framePollPadding(padding, c.polls);
        EXPECT_EQ(frame.spins, c.wantSpins) << c.fraction;
        EXPECT_EQ(frame.spinningMore, c.wantSpinningMore) << c.fraction;
    }
}

// Unit tests stay exact: where every poll is watched, nothing is timed or padded.
TEST(Pace, CalibrationLeavesAScriptedGameAlone) {
    TestGame t;
    const PaceMeasurement measured = calibratePace(t.game);
    EXPECT_EQ(measured.pollBefore, 0.0);
    EXPECT_EQ(t.platform.clockReads(), 0);
    EXPECT_EQ(t.platform.polls(), 0u);
    EXPECT_FALSE(t.console.padding.calibrated);
    EXPECT_EQ(t.console.padding.pollSpins, 0u);
}

// A clock that cannot time anything ends the calibration without padding, and the
// calibration runs once per run whatever it found.
TEST(Pace, CalibrationEndsOnAClockThatCannotTimeAndRunsOnce) {
    using Clock = UnwatchedPlatform::Clock;
    for (const Clock clock : {Clock::Frozen, Clock::StepsEveryRead, Clock::StepsBackEveryRead}) {
        UnwatchedPlatform platform{clock};
        Console console{platform};
        Game game{console, unexpectedPauseMenu};
        calibratePace(game);
        SCOPED_TRACE(static_cast<int>(clock));
        EXPECT_TRUE(console.padding.calibrated);
        EXPECT_EQ(console.padding.pollSpins, 0u);
        EXPECT_EQ(console.padding.pollSpinFraction, 0.0);
        EXPECT_EQ(console.padding.spinsPerIteration, 0.0);
        const uint64_t reads = platform.clockReads;
        calibratePace(game);
        EXPECT_EQ(platform.clockReads, reads);
    }
}

}  // namespace
}  // namespace zk
