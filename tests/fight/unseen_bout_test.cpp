// A bout against a strong computer through a time the players cannot see it (a terminal too
// small, a hidden page): the held time stands still for the engine and the computer alike,
// so however long it lasts, the bout goes on afterwards exactly as it would have without it.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "computer/computer_player.h"
#include "console/forwarding_platform.h"
#include "console/held_time.h"
#include "console/text_screen.h"
#include "fight/bout.h"
#include "support/recording_platform.h"
#include "support/test_game.h"

namespace zk {
namespace {

constexpr float pollsPerFrame = 10.0f;

// The computer's clock: what the held time lets pass, its ticks, polls and delays.
class HeldVirtualClock final : public ComputerClock, public DelayObserver {
public:
    HeldVirtualClock(Platform& held, ScriptedPlatform& base) : held_(held), base_(base) {}

    double seconds() override {
        return static_cast<double>(held_.ticks()) / 18.2 +
               static_cast<double>(base_.polls()) * 0.1 / pollsPerFrame + delays_;
    }
    void beforeDelay(float units) override { delays_ += units * 0.05; }

private:
    Platform& held_;
    ScriptedPlatform& base_;
    double delays_ = 0.0;
};

// The machine: unseen from its nth frame shown on, for `ticks` of its own time.
class Shrink final : public ForwardingPlatform {
public:
    Shrink(ScriptedPlatform& base, int atFrame, uint64_t ticks)
        : ForwardingPlatform(base), base_(base), atFrame_(atFrame), ticks_(ticks) {}

    void present(const DisplayImage& image) override {
        presentsUnseen += unseen_ ? 1 : 0;
        below().present(image);
        unseen_ = unseen_ || ++frames_ == atFrame_;
    }
    bool unseen() override { return unseen_; }
    void waitWhileUnseen() override {
        base_.advanceTicks(ticks_);
        base_.sleepUntil(base_.monotonicNanos() + ticks_ * 54'945'055);
        unseen_ = false;
        ++holds;
    }

    int holds = 0;
    int presentsUnseen = 0;

private:
    ScriptedPlatform& base_;
    int atFrame_;
    uint64_t ticks_;
    int frames_ = 0;
    bool unseen_ = false;
};

struct Played {
    std::vector<PresentedImage> frames;
    Fighter first;
    Fighter second;
    uint64_t heldTicks = 0;
    uint64_t baseTicks = 0;
    int holds = 0;
    int presentsUnseen = 0;
};

// Player 1 walks in and strikes at its polls; the strong computer plays player 2.
Played playBout(int shrinkAtFrame, uint64_t shrinkTicks) {
    RecordingPlatform base;
    base.setTimeOfDay(9, 30, 0, 0);
    for (uint64_t poll = 5; poll < 4000; poll += 7) {
        base.pressAtPoll(poll, poll % 3 == 0 ? "s" : "d");
    }
    Shrink shrink(base, shrinkAtFrame, shrinkTicks);
    HeldTime held(shrink);
    HeldVirtualClock clock(held, base);
    ComputerPlayer computer(held, clock, {Side::Player2, Strength::Strong, 5});
    Console console(computer);
    Game game(console, unexpectedPauseMenu);
    game.delayObserver = &clock;
    setScreenMode(console, ScreenMode::GameMode);
    game.match.fighters[0].name = "AL";
    game.match.fighters[1].name = "BO";
    game.match.speedFactor = pollsPerFrame;
    EXPECT_EQ(startBout(game), BoutEnd::KnockOut);
    return {base.shown,   game.match.fighters[0], game.match.fighters[1], held.ticks(),
            base.ticks(), shrink.holds,           shrink.presentsUnseen};
}

TEST(UnseenBout, GoesOnAsIfNoTimeHadPassedHoweverLongItWasUnseen) {
    const Played seen = playBout(-1, 0);
    ASSERT_GT(seen.frames.size(), 60u);
    for (const uint64_t ticks : {uint64_t{1}, uint64_t{182}, uint64_t{65'520}}) {
        for (const int atFrame : {10, 41}) {
            SCOPED_TRACE(testing::Message() << ticks << " ticks from frame " << atFrame);
            const Played shrunk = playBout(atFrame, ticks);
            EXPECT_EQ(shrunk.holds, 1);
            EXPECT_EQ(shrunk.presentsUnseen, 0);  // no frame advanced while unseen
            EXPECT_EQ(shrunk.heldTicks, seen.heldTicks);
            EXPECT_EQ(shrunk.baseTicks, seen.baseTicks + ticks);
            ASSERT_EQ(shrunk.frames.size(), seen.frames.size());
            for (std::size_t i = 0; i < seen.frames.size(); ++i) {
                ASSERT_EQ(shrunk.frames[i].cells, seen.frames[i].cells) << "frame " << i;
            }
            EXPECT_EQ(shrunk.first.hp, seen.first.hp);
            EXPECT_EQ(shrunk.second.hp, seen.second.hp);
            EXPECT_EQ(shrunk.first.ep, seen.first.ep);
            EXPECT_EQ(shrunk.second.column, seen.second.column);
        }
    }
}

}  // namespace
}  // namespace zk
