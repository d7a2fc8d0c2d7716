// The computer player on the scripted platform, under a virtual clock: an action frame is
// 100 ms of it, a delay unit 50 ms, and an idle frame lasts until someone presses a key.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "computer/computer_player.h"
#include "computer/side_keys.h"
#include "console/forwarding_platform.h"
#include "console/text_screen.h"
#include "fight/bout.h"
#include "fight/bout_screen.h"
#include "fight/frame_loop.h"
#include "screens/screen_loop.h"
#include "support/recording_platform.h"
#include "support/test_game.h"

namespace zk {
namespace {

// Virtual seconds from what the scripted platform lets pass: ticks of waits, polls, delays.
class VirtualClock final : public ComputerClock, public DelayObserver {
public:
    VirtualClock(ScriptedPlatform& platform, double secondsPerPoll)
        : platform_(platform), secondsPerPoll_(secondsPerPoll) {}

    double seconds() override {
        return static_cast<double>(platform_.ticks()) / 18.2 +
               static_cast<double>(platform_.polls()) * secondsPerPoll_ + delays_;
    }
    void beforeDelay(float units) override { delays_ += units * 0.05; }

private:
    ScriptedPlatform& platform_;
    double secondsPerPoll_;
    double delays_ = 0.0;
};

struct Pressed {
    char key;
    double seenAt;
    double pressedAt;
};

struct PressLog final : PressObserver {
    void pressed(char key, double seenAt, double pressedAt) override {
        presses.push_back({key, seenAt, pressedAt});
    }
    std::vector<Pressed> presses;
};

// Above the computer: what was shown when, whether a bout or another screen. Noted before the
// computer sees it, so a key it presses on seeing a frame comes after that frame's note.
class ScreenWatch final : public ForwardingPlatform {
public:
    ScreenWatch(Platform& below, ComputerClock& clock) : ForwardingPlatform(below), clock_(clock) {}

    void present(const DisplayImage& image) override {
        const double now = clock_.seconds();
        const bool bout = readBoutView(image).bout;
        if (bout) {
            firstBoutFrame = std::min(firstBoutFrame, now);
        }
        shown.push_back({now, bout});
        below().present(image);
    }

    // Whether a bout was on the screen at this time: the last frame shown by then was one.
    bool boutShownAt(double time) const {
        bool bout = false;
        for (const auto& [at, isBout] : shown) {
            if (at > time) {
                break;
            }
            bout = isBout;
        }
        return bout;
    }

    struct Shown {
        double at;
        bool bout;
    };
    std::vector<Shown> shown;
    double firstBoutFrame = 1e300;

private:
    ComputerClock& clock_;
};

// Keys the log holds that are not the side's own.
std::string foreignKeys(const PressLog& log, Side side) {
    const auto own = sideKeys(side).all();
    std::string foreign;
    for (const Pressed& p : log.presses) {
        if (std::find(own.begin(), own.end(), p.key) == own.end()) {
            foreign += p.key;
        }
    }
    return foreign;
}

// Every key answers a frame shown at least the strength's least reaction before, and follows
// the one before by at least the least interval; neither is quicker than a person's.
void expectHumanTiming(const PressLog& log, Strength strength) {
    const Timing timing = timingOf(strength);
    EXPECT_GE(timing.leastReaction, humanLimits.leastReaction);
    EXPECT_GE(timing.leastInterval, humanLimits.leastInterval);
    for (std::size_t i = 0; i < log.presses.size(); ++i) {
        const Pressed& p = log.presses[i];
        EXPECT_GE(p.pressedAt - p.seenAt, timing.leastReaction - 1e-9) << "key " << i;
        if (i > 0) {
            EXPECT_GE(p.pressedAt - log.presses[i - 1].pressedAt, timing.leastInterval - 1e-9)
                << "key " << i;
        }
    }
}

// A bout between a computer player and a person who never touches the keyboard.
TEST(ComputerPlayer, BeatsAnOpponentWhoNeverMovesWithItsOwnKeysAtHumanSpeed) {
    for (const Strength strength : everyStrength) {
        for (const Side side : {Side::Player1, Side::Player2}) {
            for (const uint64_t seed : {1u, 2u, 3u}) {
                SCOPED_TRACE(testing::Message() << nameOf(strength) << " player "
                                                << indexOf(side) + 1 << " seed " << seed);
                constexpr float polls = 10.0f;
                ScriptedPlatform base;
                base.setTimeOfDay(9, 30, 0, static_cast<int>(seed));
                VirtualClock clock(base, 0.1 / polls);
                ComputerPlayer computer(base, clock, {side, strength, seed});
                ScreenWatch watch(computer, clock);
                PressLog log;
                computer.observePresses(&log);
                Console console(watch);
                Game game(console, unexpectedPauseMenu);
                game.delayObserver = &clock;
                setScreenMode(console, ScreenMode::GameMode);
                game.match.fighters[0].name = "AL";
                game.match.fighters[1].name = "BO";
                game.match.speedFactor = polls;

                ASSERT_EQ(startBout(game), BoutEnd::KnockOut);
                const Fighter& self = game.match.fighters[indexOf(side)];
                const Fighter& still = game.match.fighters[indexOf(otherSide(side))];
                EXPECT_GT(self.hp, 0);
                EXPECT_LE(still.hp, 0);
                // A key of the other side would have moved it, or spent or earned it EP.
                EXPECT_EQ(still.column, side == Side::Player1 ? 30 : 5);
                EXPECT_EQ(still.ep, 100);
                EXPECT_EQ(foreignKeys(log, side), "");
                ASSERT_FALSE(log.presses.empty());
                EXPECT_GE(log.presses.front().pressedAt,
                          watch.firstBoutFrame + timingOf(strength).leastReaction);
                expectHumanTiming(log, strength);
            }
        }
    }
}

bool everShown(const RecordingPlatform& platform, const std::string& text) {
    return std::any_of(platform.shown.begin(), platform.shown.end(), [&](const auto& image) {
        std::string cells(image.cells.size(), ' ');
        std::transform(image.cells.begin(), image.cells.end(), cells.begin(),
                       [](const Cell& c) { return static_cast<char>(c.ch); });
        return cells.find(text) != std::string::npos;
    });
}

// The whole program with the computer as player 2: the people type the names and choose
// from the menus, the pause menu included; the computer's keys come only while a bout is on
// the screen, so none of them lands in a menu (its digits would choose there).
TEST(ComputerPlayer, PressesOnlyWhileABoutIsShown) {
    struct Case {
        const char* name;
        std::vector<WaitStep> steps;  // after the names are typed
        const char* alsoShown;
    };
    const std::vector<Case> cases{
        {"no pause", {{1000000, keysOf("4"), 0}}, "4.EXIT"},
        // "p" a second into the bout; the menu waits a minute for "1.CONTINUE".
        {"a pause",
         {{18, keysOf("p"), 0}, {1092, keysOf("1"), 0}, {1000000, keysOf("4"), 0}},
         "7.EXIT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPlatform base;
        base.setTimeOfDay(20, 0, 0, 0);
        // The speed test counts 500 clock reads, so a frame is 500 polls.
        VirtualClock clock(base, 0.1 / 500);
        ComputerPlayer computer(base, clock, {Side::Player2, Strength::Strong, 7});
        ScreenWatch watch(computer, clock);
        PressLog log;
        computer.observePresses(&log);
        base.press("1AL\rBO\r\r");
        for (const WaitStep& step : c.steps) {
            base.scriptWait(step);
        }

        EXPECT_EQ(runProgram(watch), ProgramEnd::Finished);
        EXPECT_TRUE(everShown(base, c.alsoShown));
        EXPECT_TRUE(everShown(base, "BO  IS THE WINNER!"));
        ASSERT_FALSE(log.presses.empty());
        EXPECT_EQ(foreignKeys(log, Side::Player2), "");
        for (const Pressed& p : log.presses) {
            EXPECT_TRUE(watch.boutShownAt(p.pressedAt)) << p.key << " at " << p.pressedAt;
        }
    }
}

// Seconds of the platform's own monotonic clock, which its waits move.
class NanosClock final : public ComputerClock {
public:
    explicit NanosClock(Platform& platform) : platform_(platform) {}
    double seconds() override { return static_cast<double>(platform_.monotonicNanos()) * 1e-9; }

private:
    Platform& platform_;
};

// Counts the waits that reach the platform.
class WaitCount final : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;
    void sleepUntil(uint64_t deadlineNanos) override {
        ++waits;
        below().sleepUntil(deadlineNanos);
    }
    int waits = 0;
};

// A delay sleeps on while the computer's planned keys are due: the first goes in at its
// moment, and with it waiting in the queue (a delay takes no key) the rest of the delay is one
// wait, not one a nanosecond; the next key goes in once the game has taken that one.
TEST(ComputerPlayer, SleepsThroughADelayWhileItsKeyWaitsInTheQueue) {
    TestGame drawn;
    setScreenMode(drawn.console, ScreenMode::GameMode);
    for (Fighter& fighter : drawn.game.match.fighters) {
        fighter.name = "AB";
        fighter.hp = 300;
    }
    drawn.game.match.fighters[0].column = 5;
    drawn.game.match.fighters[1].column = 30;
    drawBoutScreen(drawn.game);
    drawStatusBlock(drawn.game);
    drawIdleFigure(drawn.game, Player::One);
    drawIdleFigure(drawn.game, Player::Two);

    ScriptedPlatform base;
    WaitCount counted(base);
    NanosClock clock(base);
    // Far apart, strong steps in: three keys planned from the frame shown at 0.
    ComputerPlayer computer(counted, clock, {Side::Player2, Strength::Strong, 5});
    computer.present(DisplayImage{drawn.console.mode, drawn.console.width, drawn.console.height,
                                  &drawn.console.pages[0], drawn.console.background, std::nullopt});
    // The delay loop of the game: sleep until the end, however early a wait returns.
    const auto delay = [&](uint64_t end) {
        counted.waits = 0;
        while (base.monotonicNanos() < end && counted.waits < 1000) {
            computer.sleepUntil(end);
        }
    };
    delay(2'000'000'000);
    EXPECT_EQ(counted.waits, 2);  // to the first key's moment, then to the delay's end
    EXPECT_EQ(base.keyQueue().pop()->code, '4');
    EXPECT_TRUE(base.keyQueue().empty());

    delay(3'000'000'000);
    EXPECT_EQ(counted.waits, 1);  // the next key, long due, goes in at once
    EXPECT_EQ(base.keyQueue().pop()->code, '4');
}

}  // namespace
}  // namespace zk
