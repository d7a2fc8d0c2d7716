/*
 * Plays one bout on virtual time by stacking platforms: the scripted one at the bottom, player 1
 * over it, player 2 over that, and a counter of idle frames on top, under the console. Screens and
 * waits pass down this stack, and on the way the random presser reads the image and pushes keys
 * into the queue below it. One clock serves both players and sums the ticks, polls and delays of
 * the game. It also cuts off a bout that runs too long, with an exception that playBout() catches.
 */
#include "arena.h"

#include <algorithm>
#include <memory>

#include "computer/bout_view.h"
#include "computer/computer_player.h"
#include "computer/dice.h"
#include "computer/side_keys.h"
#include "console/console.h"
#include "console/forwarding_platform.h"
#include "console/text_screen.h"
#include "fight/bout.h"
#include "fight/game.h"
#include "reference_player.h"
#include "support/scripted_platform.h"

namespace zk {

namespace {

// Also the speed factor playBout() sets and the divisor of its frame count, so the three stay in
// step: 20 polls of 5 ms make a frame of 100 ms.
constexpr uint64_t pollsPerFrame = 20;
constexpr double secondsPerPoll = 0.1 / pollsPerFrame;
constexpr double secondsPerDelayUnit = 0.05;
// A bout still going after ten minutes of play counts as not ended.
constexpr double longestBout = 600.0;

struct BoutTooLong {};

// Virtual time: the ticks that waits let pass, the polls of action frames and the delays.
class ArenaClock final : public ComputerClock, public DelayObserver {
public:
    explicit ArenaClock(ScriptedPlatform& platform) : platform_(platform) {}

    // 91 ticks, 200 polls and 10 delay units give 5.0 + 1.0 + 0.5 = 6.5 seconds. It has no limit,
    // unlike seconds().
    double elapsed() {
        return static_cast<double>(platform_.ticks()) / 18.2 +
               static_cast<double>(platform_.polls()) * secondsPerPoll + delays_;
    }
    // The limit is checked only here, so a bout is cut off when a player asks for the time, and
    // the exception unwinds through the game.
    double seconds() override {
        const double now = elapsed();
        if (now > longestBout) {
            throw BoutTooLong{};
        }
        return now;
    }
    void beforeDelay(float units) override { delays_ += units * secondsPerDelayUnit; }

private:
    ScriptedPlatform& platform_;
    double delays_ = 0.0;
};

// Random keys of one side, one every 125 to 500 ms, during bouts only.
class RandomPresser final : public ForwardingPlatform {
public:
    RandomPresser(Platform& below, ComputerClock& clock, Side side, uint64_t seed)
        : ForwardingPlatform(below), clock_(clock), keys_(sideKeys(side).all()), dice_{seed} {}

    void present(const DisplayImage& image) override {
        below().present(image);
        bout_ = readBoutView(image).bout;
        act();
    }
    void waitForEvent(uint64_t seen, uint64_t deadline) override {
        act();
        // A key has gone down since the caller looked, perhaps the one act() just pushed, so there
        // is nothing left to wait for.
        if (below().keyQueue().keyDowns() != seen) {
            return;
        }
        if (bout_) {
            const double ahead = (next_ - clock_.seconds()) * 18.2;
            // The extra tick makes up for the cast rounding down: 0.3 s ahead is 5.46 ticks, cut
            // to 5, and waking after 6 finds the key due. During a bout act() leaves next_ later
            // than the time it read, which keeps a negative number out of the unsigned cast.
            deadline = std::min(deadline, below().ticks() + 1 + static_cast<uint64_t>(ahead));
        }
        below().waitForEvent(seen, deadline);
        act();
    }

private:
    void act() {
        const double now = clock_.seconds();
        if (!bout_ || now < next_) {
            return;
        }
        const char key = keys_[static_cast<std::size_t>(dice_.next() % keys_.size())];
        below().keyQueue().push(Key{static_cast<uint8_t>(key), 0});
        // Counted from now and not from the old next_, so a late press is not followed by a burst
        // to catch up.
        next_ = now + 0.125 + 0.375 * dice_.unit();
    }

    ComputerClock& clock_;
    std::array<char, 7> keys_;
    Dice dice_;
    bool bout_ = false;
    double next_ = 0.4;
};

// Counts the idle frames: each waits for a key with no deadline, one key after the last.
class IdleFrameCounter final : public ForwardingPlatform {
public:
    explicit IdleFrameCounter(Platform& below) : ForwardingPlatform(below) {}

    void waitForEvent(uint64_t seen, uint64_t deadline) override {
        // A repeated wait with the same key count belongs to the same idle frame. This counter
        // must stay above the players, since the random presser shortens the deadline it passes
        // down.
        if (deadline == noDeadline && seen != lastSeen_) {
            lastSeen_ = seen;
            ++idleFrames;
        }
        below().waitForEvent(seen, deadline);
    }

    uint64_t idleFrames = 0;

private:
    // Differs from a first count of 0, so the first idle frame is counted too.
    uint64_t lastSeen_ = UINT64_MAX;
};

PauseOutcome noPause(Game& /*game*/) {
    return PauseOutcome::Stay;
}

// The player keeps using below and clock, so both must outlive it.
std::unique_ptr<Platform> playerOver(Platform& below, ArenaClock& clock, Contender contender,
                                     Side side, uint64_t seed) {
    switch (contender.kind) {
        case Contender::Kind::Computer:
            return std::make_unique<ComputerPlayer>(
                below, clock, ComputerSettings{side, contender.strength, seed});
        case Contender::Kind::Reference:
            return std::make_unique<ComputerPlayer>(below, clock, side, seed, referenceStyle());
        case Contender::Kind::Random:
            break;
    }
    return std::make_unique<RandomPresser>(below, clock, side, seed);
}

}  // namespace

BoutResult playBout(Contender player1, Contender player2, uint64_t seed) {
    ScriptedPlatform base;
    Dice dice{seed};
    base.setTimeOfDay(static_cast<int>(dice.next() % 24), static_cast<int>(dice.next() % 60),
                      static_cast<int>(dice.next() % 60), static_cast<int>(dice.next() % 100));
    ArenaClock clock(base);
    const std::unique_ptr<Platform> first =
        playerOver(base, clock, player1, Side::Player1, dice.next());
    const std::unique_ptr<Platform> second =
        playerOver(*first, clock, player2, Side::Player2, dice.next());
    IdleFrameCounter top(*second);
    Console console(top);
    Game game(console, noPause);
    game.delayObserver = &clock;
    setScreenMode(console, ScreenMode::GameMode);
    setColor(console, 1, 7);
    game.match.fighters[0].name = "ONE";
    game.match.fighters[1].name = "TWO";
    game.match.speedFactor = static_cast<float>(pollsPerFrame);

    BoutResult result;
    // Either exception leaves ended false and winner -1, while frames and seconds are still filled
    // in below.
    try {
        startBout(game);
        result.ended = true;
    } catch (const BoutTooLong&) {
    } catch (const ScriptEnded&) {
    }
    const int16_t hp1 = game.match.fighters[0].hp;
    const int16_t hp2 = game.match.fighters[1].hp;
    // Exactly one fighter must be standing: hp 30 and 0 gives winner 0, and 0 and 0 leaves -1.
    if (result.ended && (hp1 > 0) != (hp2 > 0)) {
        result.winner = hp1 > 0 ? 0 : 1;
    }
    result.frames = base.polls() / pollsPerFrame + top.idleFrames;
    // seconds() would throw again here, outside the try, after a bout that ran too long.
    result.seconds = clock.elapsed();
    return result;
}

}  // namespace zk
