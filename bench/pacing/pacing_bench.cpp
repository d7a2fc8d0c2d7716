// Measures, in one run, what a clock read, an empty-queue key poll and one empty delay
// iteration cost on this machine, and prints the pace of a bout that follows from them: the
// speed factor counts clock reads in 5 seconds, an action frame is speed-factor polls and a
// delay unit speed-factor empty iterations.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "console/console.h"
#include "console/terminal/system_clock.h"
#include "fight/frame_loop.h"
#include "fight/game.h"
#include "fight/speed.h"

namespace {

// The real wall clock under a console that shows nothing and never gets a key.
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

constexpr uint64_t batch = 1'000'000;

void clockRead(benchmark::State& state) {
    ClockOnlyPlatform platform;
    zk::Console console{platform};
    for (auto _ : state) {
        benchmark::DoNotOptimize(zk::clockSeconds(console));
    }
}
BENCHMARK(clockRead);

// The polling loop of an action frame on an empty queue, a batch of polls per benchmark
// iteration.
void emptyPoll(benchmark::State& state) {
    ClockOnlyPlatform platform;
    zk::Console console{platform};
    zk::Game game{console, noPauseMenu};
    for (auto _ : state) {
        benchmark::DoNotOptimize(zk::runPolls(game, batch));
    }
}
BENCHMARK(emptyPoll);

// Empty delay iterations, a batch per benchmark iteration.
void delayIteration(benchmark::State& state) {
    for (auto _ : state) {
        zk::spinIterations(batch);
    }
}
BENCHMARK(delayIteration);

// Keeps every run's time per iteration in nanoseconds, by benchmark name.
class CostReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.run_type == Run::RT_Iteration) {
                const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
                costs[run.benchmark_name()] = run.GetAdjustedRealTime() / unit * 1e9;
            }
        }
    }
    std::map<std::string, double> costs;
};

const char* band(double value, double low, double high) {
    return value >= low && value <= high ? "in band" : "OUT OF BAND";
}

// Iterations of a DA JUE beam of `steps` steps, each 0.3 units and, when `extra`, 0.5 more.
double beamIterations(int steps, bool extra, float speedFactor) {
    const double step = static_cast<double>(zk::delayIterations(0.3f, speedFactor)) +
                        (extra ? static_cast<double>(zk::delayIterations(0.5f, speedFactor)) : 0.0);
    return steps * step;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CostReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.costs.size() < 3) {
        return 0;  // a filter left some cost out
    }
    const double clockNs = reporter.costs["clockRead"];
    const double pollNs = reporter.costs["emptyPoll"] / static_cast<double>(batch);
    const double iterationNs = reporter.costs["delayIteration"] / static_cast<double>(batch);
    const auto speedFactor = static_cast<float>(std::floor(5e9 / clockNs));
    const double frameMs = static_cast<double>(zk::pollsPerFrame(speedFactor)) * pollNs / 1e6;
    const double unitMs =
        static_cast<double>(zk::delayIterations(1.0f, speedFactor)) * iterationNs / 1e6;
    const double beam1Ms = beamIterations(25, true, speedFactor) * iterationNs / 1e6;
    const double beam2Ms = beamIterations(28, true, speedFactor) * iterationNs / 1e6;
    const double knockOutMs =
        static_cast<double>(zk::delayIterations(2.0f, speedFactor)) * iterationNs / 1e6;

    std::printf("\nPace of a bout on this machine\n");
    std::printf("  clock read            %8.2f ns\n", clockNs);
    std::printf(
        "  empty poll            %8.3f ns   poll / clock      1/%-6.1f (1/100 to 1/30: %s)\n",
        pollNs, clockNs / pollNs, band(pollNs / clockNs, 1.0 / 100, 1.0 / 30));
    std::printf(
        "  empty delay iteration %8.3f ns   iteration / clock 1/%-6.1f (1/200 to 1/50: %s)\n",
        iterationNs, clockNs / iterationNs, band(iterationNs / clockNs, 1.0 / 200, 1.0 / 50));
    std::printf("  speed factor          %8.0f clock reads in 5 s\n",
                static_cast<double>(speedFactor));
    std::printf("  action frame          %8.1f ms   (50 to 170 ms: %s)\n", frameMs,
                band(frameMs, 50, 170));
    std::printf("  delay unit            %8.1f ms   (25 to 100 ms: %s)\n", unitMs,
                band(unitMs, 25, 100));
    std::printf(
        "  DA JUE beam, player 1 %8.1f ms   (columns 5 and 30: 25 steps of 0.3 + 0.5 units)\n",
        beam1Ms);
    std::printf(
        "  DA JUE beam, player 2 %8.1f ms   (columns 5 and 30: 28 steps of 0.3 + 0.5 units)\n",
        beam2Ms);
    std::printf("  K.O. pause            %8.1f ms   (2 units)\n", knockOutMs);

    // The measurement itself, as player entry makes it: its loop adds a count to each read.
    ClockOnlyPlatform platform;
    zk::Console console{platform};
    zk::Game game{console, noPauseMenu};
    const float measured = zk::measureSpeed(game);
    std::printf("  measureSpeed          %8.0f clock reads in 5 s (%.2f of the factor above)\n",
                static_cast<double>(measured),
                static_cast<double>(measured) / static_cast<double>(speedFactor));
    return 0;
}
