/*
 * Checks sleeping, the time of day, the random generator and lower-casing against a scripted
 * platform whose ticks move only as the script or a sleep moves them. Durations can therefore be
 * compared exactly. The sleep tests queue keys or script waits first, sleep, then read the tick
 * count and whatever key is left.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "console/clock_chance.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/text_screen.h"
#include "support/scripted_platform.h"

namespace zk {
namespace {

using namespace std::string_literals;

struct ClockTest : ::testing::Test {
    ScriptedPlatform platform;
    Console console{platform};
};

// The expected ticks are 18.2 a second, rounded to the nearest: 3 s is 54.6, so 55, and 7 s is
// 127.4, so 127.
TEST_F(ClockTest, SleepLastsItsTicksWithoutAKey) {
    struct Case {
        int32_t seconds;
        uint64_t ticks;
    };
    const Case cases[] = {{1, 18}, {2, 36}, {3, 55}, {4, 73}, {5, 91}, {7, 127}, {131071, 2385492}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.seconds);
        ScriptedPlatform p;
        Console c{p};
        p.setTicks(1000);
        sleepSeconds(c, tc.seconds);
        EXPECT_EQ(p.ticks(), 1000 + tc.ticks);
    }
}

// Outside 1 to 131071 seconds there is no time limit. With nothing scripted the sleep runs into
// the script's end, which shows that it did not return by itself.
TEST_F(ClockTest, SleepWithoutLimitWaitsForAKey) {
    for (const int32_t n : {0, -1, 131072, INT32_MAX}) {
        SCOPED_TRACE(n);
        ScriptedPlatform p;
        Console c{p};
        EXPECT_THROW(sleepSeconds(c, n), ScriptEnded);
        p.scriptWait({100000, {key::ch('k')}, 0});
        sleepSeconds(c, n);
        EXPECT_EQ(p.ticks(), 100000u);
    }
}

TEST_F(ClockTest, KeyPressedDuringSleepEndsItAndStaysQueued) {
    platform.scriptWait({5, {key::ch('x')}, 0});
    sleepSeconds(console, 1);
    EXPECT_EQ(platform.ticks(), 5u);
    EXPECT_EQ(waitKey(console), "x");
}

TEST_F(ClockTest, ModifierKeyEndsSleepAndLeavesNothing) {
    platform.scriptWait({3, {}, 1});
    sleepSeconds(console, 2);
    EXPECT_EQ(platform.ticks(), 3u);
    EXPECT_EQ(pollKey(console), "");
}

// Only a key that arrives during the sleep ends it. One queued earlier stays for the next read.
TEST_F(ClockTest, KeyQueuedBeforeSleepDoesNotShortenIt) {
    platform.press("q");
    sleepSeconds(console, 1);
    EXPECT_EQ(platform.ticks(), 18u);
    EXPECT_EQ(waitKey(console), "q");
}

// A person sees what the sleep shows only once it is presented; a key pressed at that moment
// (here: during the present itself) ends the sleep like any later one.
TEST(SleepSeconds, KeyPressedAsTheScreenShowsEndsIt) {
    // The sleep must take its note of the queue before it presents. Otherwise this key would pass
    // for an old one and the sleep would run its full 36 ticks.
    struct PressingAtPresent : ScriptedPlatform {
        void present(const DisplayImage& image) override {
            ScriptedPlatform::present(image);
            keyQueue().push(Key{'k', 0});
        }
    } platform;
    Console console{platform};
    setScreenMode(console, ScreenMode::GameMode);
    printItem(console, "GAME START", Separator::Newline);
    sleepSeconds(console, 2);
    EXPECT_EQ(platform.ticks(), 0u);
    EXPECT_EQ(waitKey(console), "k");
}

TEST_F(ClockTest, KeyAfterTheLimitDoesNotEndTheNextSleepEarly) {
    platform.scriptWait({30, {key::ch('y')}, 0});
    sleepSeconds(console, 1);  // ends at 18 ticks; the key comes 12 ticks later
    EXPECT_EQ(platform.ticks(), 18u);
    EXPECT_EQ(pollKey(console), "");
    sleepSeconds(console, 1);
    EXPECT_EQ(platform.ticks(), 30u);
    EXPECT_EQ(pollKey(console), "y");
}

TEST_F(ClockTest, ClockSecondsSinceMidnight) {
    struct Case {
        int h, m, s, u;
        float seconds;
    };
    // The last case is 65536.01 s, which the 1/128 s steps round to 65536 + 1/128.
    const Case cases[] = {
        {12, 0, 0, 50, 43200.5f},
        {0, 0, 0, 0, 0.0f},
        {0, 0, 1, 10, 1.1f},
        {23, 59, 59, 99, 86399.99f},
        {18, 12, 16, 1, 65536.0078125f},  // single precision: steps of 1/128 s up here
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.seconds);
        platform.setTimeOfDay(tc.h, tc.m, tc.s, tc.u);
        EXPECT_EQ(clockSeconds(console), tc.seconds);
    }
    platform.setTimeOfDay(23, 59, 59, 99);
    // The clock moves on 2 hundredths per reading: the first call reads 23:59:59.99, the second
    // 0:00:00.01.
    platform.setClockStep(2);
    clockSeconds(console);
    EXPECT_EQ(clockSeconds(console), 0.01f);  // the clock starts again at midnight
}

TEST_F(ClockTest, GeneratorSequenceAndReseeding) {
    // The state is 24 bits wide, and dividing it by 2^24 gives a number from 0 up to but not
    // including 1. The order counts, since each state follows from the one before.
    const uint32_t firstThree[] = {11837123, 8949370, 9722709};
    for (const uint32_t state : firstThree) {
        EXPECT_EQ(randomUnit(console), static_cast<float>(state) / 16777216.0f);
        EXPECT_EQ(console.randomState, state);
    }

    struct Reseed {
        uint32_t before;
        double x;
        uint32_t after;
    };
    // Reseeding keeps the state's low byte and replaces the upper two. The values fit an exclusive
    // or of the halves of the double's top 32 bits: 43200.5 starts 0x40E51810, and 0x40E5 with
    // 0x1810 gives 0x58F5.
    const Reseed reseeds[] = {
        {327680, 1.0, 0x3FF000},   {0xABCDEF, 1.0, 0x3FF0EF},  {0xABCDEF, 43200.5, 0x58F5EF},
        {0xABCDEF, 0.0, 0x0000EF}, {0x000012, -2.0, 0xC00012},
    };
    for (const Reseed& tc : reseeds) {
        SCOPED_TRACE(tc.x);
        console.randomState = tc.before;
        reseedRandom(console, tc.x);
        EXPECT_EQ(console.randomState, tc.after);
    }

    console.randomState = 327680;
    reseedRandom(console, 43200.5);
    EXPECT_EQ(randomUnit(console), 13418435.0f / 16777216.0f);
}

TEST_F(ClockTest, LowerCaseTouchesOnlyCapitalLetters) {
    // "@", "[", "`" and "{" are the direct neighbours of the two letter ranges, so a bound that is
    // off by one shows here. Bytes above ASCII stay too.
    const std::pair<std::string, std::string> cases[] = {
        {"P", "p"},
        {"5", "5"},
        {"", ""},
        {"\0H"s, "\0h"s},
        {"AZaz@[`{", "azaz@[`{"},
        {"\x8E\xC4", "\x8E\xC4"},
    };
    for (const auto& [text, lowered] : cases) {
        EXPECT_EQ(lowerCase(text), lowered);
    }
}

}  // namespace
}  // namespace zk
