#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "console/text_screen.h"
#include "fight/bout.h"
#include "fight/frame_loop.h"
#include "fight/pace.h"
#include "fight/speed.h"
#include "support/test_game.h"

namespace zk {
namespace {

struct NoMoreKeys {};

// A monotonic clock and a key queue the test controls, as the terminal has them but with no
// poll observer, so action frames wait in time. Keys arrive at set times; a wait ends at the
// first arrival or at its deadline, `lateness` after it; every clock read costs `readCost`,
// and the time of day follows the same clock from noon.
class TimedPlatform : public Platform {
public:
    void arriveAt(uint64_t nanos, char c) {
        arrivals.emplace(nanos, Key{static_cast<uint8_t>(c), 0});
    }
    void queue(const std::string& text) {
        for (const char c : text) {
            keys.push(Key{static_cast<uint8_t>(c), 0});
        }
    }

    bool supportsMode(ScreenMode) override { return true; }
    void present(const DisplayImage&) override { ++presents; }
    void bell() override {}
    KeyQueue& keyQueue() override { return keys; }
    TimeOfDay timeOfDay() override {
        now += readCost;
        const uint64_t hundredths = 12 * 360000 + now / 10'000'000;
        const auto h = static_cast<int>(hundredths);
        return TimeOfDay{h / 360000, h / 6000 % 60, h / 100 % 60, h % 100};
    }
    uint64_t ticks() override { return now * 91 / 5'000'000'000; }
    // A wait for a key (waitKey, the pause menu) takes the next arrival.
    void waitForEvent(uint64_t, uint64_t) override {
        if (arrivals.empty()) {
            throw NoMoreKeys{};
        }
        now = std::max(now, arrivals.begin()->first);
        deliverDue();
    }
    uint64_t monotonicNanos() override { return now; }
    void waitForKeyUntil(uint64_t deadline) override {
        ++keyWaits;
        if (!keys.empty()) {
            return;
        }
        if (!arrivals.empty() && arrivals.begin()->first <= deadline) {
            now = std::max(now, arrivals.begin()->first);
        } else {
            now = std::max(now, deadline + lateness);
        }
        deliverDue();
    }
    void sleepUntil(uint64_t deadline) override {
        now = std::max(now, deadline + lateness);
        deliverDue();
    }

    KeyQueue keys;
    std::multimap<uint64_t, Key> arrivals;
    uint64_t now = 0;
    uint64_t lateness = 0;
    uint64_t readCost = 0;
    int keyWaits = 0;
    int presents = 0;

private:
    void deliverDue() {
        while (!arrivals.empty() && arrivals.begin()->first <= now) {
            keys.push(arrivals.begin()->second);
            arrivals.erase(arrivals.begin());
        }
    }
};

// One clock read of 50 us: a poll stands for 1 us, a delay iteration for 0.5 us.
constexpr double readNanos = 50'000.0;

struct TimedGame {
    explicit TimedGame(PauseMenuRoutine& pauseMenu = unexpectedPauseMenu)
        : game(console, pauseMenu) {
        console.pace.readNanos = readNanos;
        game.match.fighters[0].column = 5;
        game.match.fighters[1].column = 30;
    }
    TimedPlatform platform;
    Console console{platform};
    Game game;
};

struct Taken {
    char key;
    uint64_t poll;
    uint64_t at;
    friend bool operator==(const Taken&, const Taken&) = default;
};

std::ostream& operator<<(std::ostream& out, const Taken& t) {
    return out << "'" << t.key << "' at poll " << t.poll << ", " << t.at << " ns";
}

// A key is taken at once, by the poll whose time is the first at or after its arrival (the
// poll a spinning loop was at), never by a poll before the last key's; the frame ends at its
// last poll's time whatever it took, and a key after that is left for the next frame.
TEST(PacedFrame, EachKeyIsTakenAtOnceByThePollOfItsMoment) {
    struct Arrival {
        uint64_t at;
        char key;
    };
    struct Case {
        const char* what;
        uint64_t polls;
        std::string queued;  // before the frame starts
        std::vector<Arrival> arrivals;
        std::vector<Taken> want;
        std::string left;       // still queued after the frame
        uint64_t lateness = 0;  // of the frame's waits
    };
    const Case cases[] = {
        {"one key", 100, "", {{2500, 'd'}}, {{'d', 3, 2500}}, ""},
        {"several keys, two at once",
         100,
         "",
         {{10'500, 'a'}, {40'200, 'd'}, {40'200, 'w'}},
         {{'a', 11, 10'500}, {'d', 41, 40'200}, {'w', 42, 40'200}},
         ""},
        {"keys queued before the frame",
         100,
         "dws",
         {},
         {{'d', 1, 0}, {'w', 2, 0}, {'s', 3, 0}},
         ""},
        {"queued keys, then one in the same poll's time",
         100,
         "dd",
         {{1500, 'a'}},
         {{'d', 1, 0}, {'d', 2, 0}, {'a', 3, 1500}},
         ""},
        {"a key at the last poll's time", 100, "", {{100'000, 'a'}}, {{'a', 100, 100'000}}, ""},
        {"a key after it belongs to the next frame", 100, "", {{100'001, 'a'}}, {}, "a", 5},
        {"more keys than polls", 3, "dwsaq", {}, {{'d', 1, 0}, {'w', 2, 0}, {'s', 3, 0}}, "aq"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimedGame t;
        t.platform.lateness = c.lateness;
        t.platform.queue(c.queued);
        for (const Arrival& a : c.arrivals) {
            t.platform.arriveAt(a.at, a.key);
        }
        PacedFrame frame = startFrame(t.console, c.polls);
        std::vector<Taken> taken;
        while (const std::optional<KeyText> key = nextFrameKey(t.console, frame)) {
            taken.push_back({key->chars[0], frame.taken, t.platform.now});
        }
        EXPECT_EQ(taken, c.want);
        EXPECT_EQ(t.platform.now, c.polls * 1000 + c.lateness);  // the last poll's time
        std::string left;                                        // queued, or yet to come
        while (const auto key = t.platform.keys.pop()) {
            left += static_cast<char>(key->code);
        }
        for (const auto& [at, key] : t.platform.arrivals) {
            left += static_cast<char>(key.code);
        }
        EXPECT_EQ(left, c.left);
    }
}

// A delay sleeps its time through and takes no key, queued or arriving.
TEST(PacedDelay, EndsOnTimeAndTakesNoKey) {
    TimedGame t;
    t.platform.queue("d");
    t.platform.arriveAt(40'000, 'a');
    pacedDelay(t.console, 300);  // 300 iterations of 0.5 us
    EXPECT_EQ(t.platform.now, 150'000u);
    EXPECT_EQ(t.platform.keyWaits, 0);
    EXPECT_EQ(t.game.match.fighters[0].column, 5);
    EXPECT_EQ(t.platform.keys.pop()->code, 'd');
    EXPECT_EQ(t.platform.keys.pop()->code, 'a');
}

// Every wait wakes late and drawing takes time between them, yet each frame and delay ends
// where the one before ended plus its own length: the lateness is made up, not added up. A
// key wait between them, or a stall as long as the wait, starts the pace afresh.
TEST(PacedFrame, LatenessDoesNotAddUp) {
    TimedGame t;
    t.platform.lateness = 300;
    uint64_t end = 40;  // the first frame starts after its drawing
    for (int frame = 0; frame < 10; ++frame) {
        t.platform.now += 40;  // drawing the frame
        EXPECT_EQ(runPolls(t.game, 100), AfterKey::Go);
        end += 100'000;
        EXPECT_EQ(t.console.pace.lastEnd, end);
        EXPECT_EQ(t.platform.now, end + 300);
        pacedDelay(t.console, 30);  // 15 us
        end += 15'000;
        EXPECT_EQ(t.platform.now, end + 300);
    }

    t.platform.arriveAt(5'000'000, 'd');
    waitKey(t.console);  // an idle frame
    runPolls(t.game, 100);
    EXPECT_EQ(t.platform.now, 5'100'300u);

    t.platform.now += 100'000;  // a stall of a whole frame
    runPolls(t.game, 100);
    EXPECT_EQ(t.platform.now, 5'300'600u);
}

// Opens on "p" and waits for a key, as the pause menu does, then stays in the bout.
PauseOutcome waitingPauseMenu(Game& game) {
    waitKey(game.console);
    return PauseOutcome::Stay;
}

// The frame's keys reach the fighters at once; the pause menu's wait moves the frame's
// remaining polls on, so the keys after it still land in that frame.
TEST(PacedFrame, AWaitInTheMiddleMovesTheRestOfTheFrameOn) {
    TimedGame t{waitingPauseMenu};
    t.platform.arriveAt(20'500, 'p');     // poll 21
    t.platform.arriveAt(1'000'000, '1');  // the menu's key
    t.platform.arriveAt(1'050'000, 'd');  // poll 71 of the frame, moved on
    t.platform.arriveAt(1'080'000, 'd');  // past the moved frame's end
    EXPECT_EQ(runPolls(t.game, 100), AfterKey::Go);
    EXPECT_EQ(t.platform.now, 1'079'000u);
    EXPECT_EQ(t.game.match.fighters[0].column, 6);
}

// Marks each visit on the screen and stays in the bout.
PauseOutcome markingPauseMenu(Game& game) {
    printItem(game.console, "P", Separator::Semicolon);
    return PauseOutcome::Stay;
}

// A frame shows what was drawn before it at its first poll, and what a key drew at the next.
TEST(PacedFrame, ShowsWhatWasDrawnBeforeItAndWhatAKeyDrew) {
    TimedGame t{markingPauseMenu};
    printItem(t.console, "FRAME", Separator::Semicolon);
    EXPECT_EQ(runPolls(t.game, 100), AfterKey::Go);  // no key at all
    EXPECT_EQ(t.platform.presents, 1);
    t.platform.queue("pdd");
    EXPECT_EQ(runPolls(t.game, 100), AfterKey::Go);
    EXPECT_EQ(t.platform.presents, 2);
    EXPECT_EQ(t.console.column, 7);  // "FRAME" and one visit of the pause menu
    EXPECT_EQ(t.game.match.fighters[0].column, 7);
}

// The speed test's reads fix the time a poll stands for: a frame of speed-factor polls lasts
// 100 ms and a delay unit 50 ms whatever a clock read costs. A bout in a run without a speed
// test times the read briefly; the speed factor from a file is still a count of polls.
TEST(Pace, AFrameLasts100MsAndADelayUnit50MsWhateverAReadCosts) {
    for (const uint64_t readCost : {1'000'000u, 37'000u, 3'000u}) {
        SCOPED_TRACE(readCost);
        TimedGame t;
        t.console.pace.readNanos = 0.0;
        t.platform.readCost = readCost;
        t.game.match.speedFactor = measureSpeed(t.game);
        EXPECT_NEAR(t.console.pace.readNanos, static_cast<double>(readCost), 1e-6 * readCost);

        uint64_t start = t.platform.now;
        runPolls(t.game, pollsPerFrame(t.game.match.speedFactor));
        // The speed test lasts its 5 s to within one read here.
        EXPECT_NEAR(static_cast<double>(t.platform.now - start), 100e6, 100e6 * 1e-3);
        start = t.platform.now;
        delayUnits(t.game, 1.0f);
        EXPECT_NEAR(static_cast<double>(t.platform.now - start), 50e6, 50e6 * 1e-3);

        TimedGame loaded;
        loaded.console.pace.readNanos = 0.0;
        loaded.platform.readCost = readCost;
        timeClockReadOnce(loaded.game);
        EXPECT_NEAR(loaded.console.pace.readNanos, static_cast<double>(readCost), 1e-6 * readCost);
        const uint64_t timed = loaded.platform.now;
        EXPECT_LT(timed, 300'000'000u);
        timeClockReadOnce(loaded.game);  // once a run
        EXPECT_EQ(loaded.platform.now, timed);
        start = loaded.platform.now;
        runPolls(loaded.game, 2000);
        EXPECT_NEAR(static_cast<double>(loaded.platform.now - start), 2000.0 * readCost / 50.0,
                    readCost * 1e-2);
    }
}

// Unit tests stay exact: where every poll is watched, the clock read is not timed.
TEST(Pace, AScriptedGameIsNotTimed) {
    TestGame t;
    timeClockReadOnce(t.game);
    EXPECT_EQ(t.platform.clockReads(), 0);
    EXPECT_EQ(t.console.pace.readNanos, 0.0);
}

}  // namespace
}  // namespace zk
