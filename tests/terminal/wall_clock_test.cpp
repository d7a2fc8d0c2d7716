#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/terminal/system_clock.h"

namespace zk {
namespace {

bool sameSecond(const TimeOfDay& a, const TimeOfDay& b) {
    return a.hours == b.hours && a.minutes == b.minutes && a.seconds == b.seconds;
}

// The cached read gives the local time of the zone in force, like the full conversion, and a
// cache left from another second is never used.
TEST(WallClock, CachedReadFollowsTheLocalTimeOfEachSecond) {
    // A zone 5:45 east of UTC, given by rule so that no zone files are needed.
    setenv("TZ", "XST-5:45", 1);
    tzset();
    LocalTimeCache cache;
    cache.second = 0;
    cache.local = TimeOfDay{99, 99, 99, 0};
    bool compared = false;
    for (int attempt = 0; attempt < 5 && !compared; ++attempt) {
        const TimeOfDay before = readTimeOfDay();
        const TimeOfDay cached = readTimeOfDay(cache);
        const TimeOfDay after = readTimeOfDay();
        if (sameSecond(before, after)) {
            EXPECT_TRUE(sameSecond(cached, before));
            EXPECT_EQ(cache.local.minutes, before.minutes);
            compared = true;
        }
    }
    EXPECT_TRUE(compared);
    const time_t now = time(nullptr);
    tm utc{};
    gmtime_r(&now, &utc);
    const TimeOfDay local = readTimeOfDay(cache);
    const int offset =
        ((local.hours * 60 + local.minutes) - (utc.tm_hour * 60 + utc.tm_min) + 24 * 60) %
        (24 * 60);
    EXPECT_TRUE(offset == 5 * 60 + 45 || offset == 5 * 60 + 46) << offset;
    unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace zk
