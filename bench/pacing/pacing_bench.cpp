// Measures, in one run, what a clock read, an action frame's empty poll and a delay's empty
// iteration cost on this machine, before and after the pace calibration pads them, and the
// pace of a bout that follows: the speed factor counts clock reads in 5 seconds, an action
// frame is speed-factor polls and a delay unit speed-factor iterations. The frame and the
// delay unit are timed as the game runs them.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "console/clock_chance.h"
#include "console/console.h"
#include "fight/frame_loop.h"
#include "fight/game.h"
#include "fight/pace.h"
#include "fight/speed.h"
#include "platform/terminal/system_clock.h"

namespace {

// The real wall clock under a console that shows nothing and never gets a key, read as the
// terminal reads it.
class ClockOnlyPlatform : public zk::Platform {
public:
    bool supportsMode(zk::ScreenMode) override { return true; }
    void present(const zk::DisplayImage&) override {}
    void bell() override {}
    zk::KeyQueue& keyQueue() override { return queue_; }
    zk::TimeOfDay timeOfDay() override { return zk::readTimeOfDay(clock_); }
    uint64_t ticks() override { return zk::readTicks(); }
    void waitForEvent(uint64_t, uint64_t) override {}

private:
    zk::KeyQueue queue_;
    zk::LocalTimeCache clock_;
};

// With no key ever typed, "p" is never read.
zk::PauseOutcome noPauseMenu(zk::Game& /*game*/) {
    return zk::PauseOutcome::Stay;
}

using Clock = std::chrono::steady_clock;

// Nanoseconds of one call of `work`, the best of `tries`.
template <typename Work>
double bestNs(int tries, Work work) {
    double best = 1e300;
    for (int i = 0; i < tries; ++i) {
        const auto start = Clock::now();
        work();
        best =
            std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    }
    return best;
}

struct Spread {
    double least;
    double median;
};

// Milliseconds of `tries` calls of `work`: the least (the machine left alone) and the median.
template <typename Work>
Spread spreadMs(int tries, Work work) {
    std::vector<double> times;
    for (int i = 0; i < tries; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

constexpr uint64_t batch = 1'000'000;

struct Costs {
    double clockNs;
    double pollNs;
    double iterationNs;
};

Costs measureCosts(zk::Game& game) {
    zk::Console& console = game.console;
    const double clockNs = bestNs(7,
                                  [&console] {
                                      for (int i = 0; i < 100'000; ++i) {
                                          zk::clockSeconds(console);
                                      }
                                  }) /
                           100'000.0;
    const double pollNs = bestNs(7, [&game] { zk::runPolls(game, batch); }) / batch;
    const double iterationNs =
        bestNs(7, [&console] { zk::spinIterations(console.padding, batch); }) / batch;
    return {clockNs, pollNs, iterationNs};
}

const char* within(double value, double target, double tolerance) {
    return value >= target * (1.0 - tolerance) && value <= target * (1.0 + tolerance)
               ? "within 15%"
               : "NOT within 15%";
}

void printShare(const char* what, double measured, double chosen) {
    std::printf("  %-22s 1/%-7.1f (chosen 1/%.0f)\n", what, 1.0 / measured, 1.0 / chosen);
}

}  // namespace

int main() {
    ClockOnlyPlatform platform;
    zk::Console console{platform};
    zk::Game game{console, noPauseMenu};

    // As player entry does it: the speed test, then the calibration on a processor the test
    // has kept busy.
    game.match.speedFactor = zk::measureSpeed(game);
    const float factor = game.match.speedFactor;
    const Costs before = measureCosts(game);
    const auto calibrationStart = Clock::now();
    const zk::PaceMeasurement measured = zk::calibratePace(game);
    const double calibrationMs =
        std::chrono::duration<double, std::milli>(Clock::now() - calibrationStart).count();
    const Costs after = measureCosts(game);

    std::printf("Pace of a bout on this machine (times are medians)\n");
    std::printf("  chosen shares of a clock read: poll 1/%.0f, delay iteration 1/%.0f\n",
                1.0 / zk::pollShare, 1.0 / zk::iterationShare);
    std::printf("  speed factor            %8.0f clock reads in 5 s\n",
                static_cast<double>(factor));
    std::printf("  calibration             %8.1f ms\n", calibrationMs);
    std::printf("  as the calibration measured them, in clock reads:\n");
    printShare("poll, unpadded", measured.pollBefore, zk::pollShare);
    printShare("poll, padded", measured.pollAfter, zk::pollShare);
    printShare("iteration, unpadded", measured.iterationBefore, zk::iterationShare);
    printShare("iteration, padded", measured.iterationAfter, zk::iterationShare);
    std::printf(
        "  padding: %u spins a poll and one more for %.1f%% of a frame's polls, "
        "%.3f spins an iteration\n",
        measured.padding.pollSpins, 100.0 * measured.padding.pollSpinFraction,
        measured.padding.spinsPerIteration);
    std::printf("  timed apart from the calibration, before and after it:\n");
    std::printf("  clock read              %8.2f ns   then %8.2f ns\n", before.clockNs,
                after.clockNs);
    std::printf("  empty poll              %8.3f ns = 1/%-6.1f   padded %8.3f ns = 1/%.1f\n",
                before.pollNs, before.clockNs / before.pollNs, after.pollNs,
                after.clockNs / after.pollNs);
    std::printf("  delay iteration         %8.3f ns = 1/%-6.1f   padded %8.3f ns = 1/%.1f\n",
                before.iterationNs, before.clockNs / before.iterationNs, after.iterationNs,
                after.clockNs / after.iterationNs);

    // A frame's polls and a delay unit as the bout runs them.
    const uint64_t polls = zk::pollsPerFrame(factor);
    const Spread frame = spreadMs(15, [&game, polls] { zk::runPolls(game, polls); });
    const Spread unit = spreadMs(15, [&game] { zk::delayUnits(game, 1.0f); });
    const double frameTarget = 5000.0 * zk::pollShare;
    const double unitTarget = 5000.0 * zk::iterationShare;
    std::printf("  action frame            %8.1f ms   least %6.1f ms   (target %.0f ms: %s)\n",
                frame.median, frame.least, frameTarget, within(frame.median, frameTarget, 0.15));
    std::printf("  delay unit              %8.1f ms   least %6.1f ms   (target %.0f ms: %s)\n",
                unit.median, unit.least, unitTarget, within(unit.median, unitTarget, 0.15));
    std::printf("  DA JUE beam step        %8.1f ms   (0.3 + 0.5 units)\n",
                spreadMs(5, [&game] {
                    zk::delayUnits(game, 0.3f);
                    zk::delayUnits(game, 0.5f);
                }).median);
    std::printf("  K.O. pause              %8.1f ms   (2 units)\n",
                spreadMs(3, [&game] { zk::delayUnits(game, 2.0f); }).median);
    return 0;
}
