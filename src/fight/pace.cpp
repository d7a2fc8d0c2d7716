#include "fight/pace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "console/clock_chance.h"
#include "fight/frame_loop.h"
#include "fight/speed.h"

namespace zk {

namespace {

// The platform's own clock under a key queue of the calibration's own, always empty: its
// polls take no key the players type meanwhile, and it shows nothing.
class QuietPlatform final : public Platform {
public:
    explicit QuietPlatform(Platform& real) : real_(real) {}

    bool supportsMode(ScreenMode mode) override { return real_.supportsMode(mode); }
    void present(const DisplayImage&) override {}
    void bell() override {}
    KeyQueue& keyQueue() override { return keys_; }
    TimeOfDay timeOfDay() override { return real_.timeOfDay(); }
    uint64_t ticks() override { return real_.ticks(); }
    void waitForEvent(uint64_t, uint64_t) override {}

private:
    Platform& real_;
    KeyQueue keys_;
};

// A clock that does not step within this many passes (frozen, or stepping slower than
// seconds) times nothing.
constexpr uint64_t giveUp = uint64_t{1} << 24;
// Each measurement takes this many pairs of windows, one of clock reads alone and one of work,
// side by side so a change of the machine's speed meets both, and keeps the best of each: a
// window the system took the processor from only counts fewer passes.
constexpr int rounds = 4;
// Polls and iterations of one pass: enough that the call around them and the quiet console's
// longer way to the clock weigh nothing.
constexpr uint64_t pollsPerPass = 4096;
constexpr uint64_t iterationsPerPass = 4096;
// The search for a padding stops within 2% of the share, or after four measurements.
constexpr double closeEnough = 0.02;
constexpr int attempts = 4;
constexpr double mostSpins = 64.0;

struct Calibration {
    Game& game;
    QuietPlatform quietPlatform{game.console.platform};
    Console quiet{quietPlatform};
    Game quietGame{quiet, game.runPauseMenu};  // its polls find no key, so no "p"
    float lastStep = 0.0f;                     // the clock's value since its last step

    explicit Calibration(Game& owner) : game(owner) {}

    // Waits for a step of the clock; false when none comes.
    bool startAtStep() {
        const float first = clockSeconds(game.console);
        for (uint64_t reads = 0; reads < giveUp; ++reads) {
            lastStep = clockSeconds(game.console);
            if (lastStep != first) {
                return true;
            }
        }
        return false;
    }

    // Passes of `work` and one clock read from just after one step of the clock to just after
    // the next, so every window lasts one step and the next starts where it ends. 0 when the
    // clock does not step or goes back (midnight, or set back).
    template <typename Work>
    uint64_t window(Console& console, Work& work) {
        for (uint64_t passes = 1; passes <= giveUp; ++passes) {
            work();
            const float now = clockSeconds(console);
            if (now != lastStep) {
                const bool forward = now > lastStep;
                lastStep = now;
                return forward ? passes : 0;
            }
        }
        return 0;
    }

    // What one of the `count` units of work of a pass costs, in the game's clock reads: the
    // reads the speed factor counts.
    template <typename Work>
    double costOf(uint64_t count, Work work) {
        auto nothing = [] {};
        uint64_t reads = 0;
        uint64_t worked = 0;
        for (int round = 0; round < rounds; ++round) {
            reads = std::max(reads, window(game.console, nothing));
            worked = std::max(worked, window(quiet, work));
        }
        if (reads == 0 || worked == 0) {
            return 0.0;
        }
        const double ratio = static_cast<double>(reads) / static_cast<double>(worked);
        return std::max(0.0, (ratio - 1.0) / static_cast<double>(count));
    }

    double pollCost(const BusyPadding& padding) {
        quiet.padding = padding;
        return costOf(pollsPerPass, [this] { runPolls(quietGame, pollsPerPass); });
    }

    double iterationCost(const BusyPadding& padding) {
        return costOf(iterationsPerPass,
                      [&padding] { spinIterations(padding, iterationsPerPass); });
    }
};

BusyPadding withPollPadding(BusyPadding padding, double spins) {
    const double whole = std::floor(spins);
    padding.pollSpins = static_cast<uint32_t>(whole);
    padding.pollSpinFraction = std::min(spins - whole, 0.999);
    return padding;
}

BusyPadding withIterationPadding(BusyPadding padding, double spins) {
    padding.spinsPerIteration = spins;
    return padding;
}

struct Padded {
    double spins = 0.0;
    double cost = 0.0;
};

// The padding, in spins, at which costAt(spins) comes to `share`: only ever up from `base`,
// the unpadded cost. The first guess takes a spin of padding at `spinCost`; each later one
// the slope of the last two measurements, as a spin beside other work may cost less than a
// spin alone. Returns the padding whose measured cost came closest.
template <typename CostAt>
Padded padToShare(double share, double base, double spinCost, CostAt costAt) {
    Padded best{0.0, base};
    if (base >= share || spinCost <= 0.0) {
        return best;
    }
    Padded last = best;
    double slope = spinCost;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const double spins = std::clamp(last.spins + (share - last.cost) / slope, 0.0, mostSpins);
        const Padded next{spins, costAt(spins)};
        if (std::abs(next.cost - share) < std::abs(best.cost - share)) {
            best = next;
        }
        if (std::abs(next.cost - share) <= share * closeEnough) {
            break;
        }
        if (next.spins != last.spins) {
            slope = std::clamp((next.cost - last.cost) / (next.spins - last.spins), spinCost / 4,
                               spinCost * 4);
        }
        last = next;
    }
    return best;
}

}  // namespace

PaceMeasurement calibratePace(Game& game) {
    Console& console = game.console;
    if (console.padding.calibrated || console.pollObserver != nullptr) {
        return {};
    }
    console.padding.calibrated = true;  // once per run, whatever the outcome
    Calibration calibration{game};
    if (!calibration.startAtStep()) {
        return {};  // a clock that does not step times nothing
    }
    const BusyPadding none;
    PaceMeasurement result;
    // Work costs something: a measurement that finds it free met a window cut short by the
    // system or the clock, and is taken again.
    for (int attempt = 0; attempt < 3 && !(result.iterationBefore > 0.0); ++attempt) {
        result.iterationBefore = calibration.iterationCost(none);
    }
    for (int attempt = 0; attempt < 3 && !(result.pollBefore > 0.0); ++attempt) {
        result.pollBefore = calibration.pollCost(none);
    }
    // A delay iteration is one spin, so a spin costs what an unpadded iteration does.
    const double spinCost = result.iterationBefore;
    const Padded iteration = padToShare(
        iterationShare, result.iterationBefore, spinCost,
        [&](double spins) { return calibration.iterationCost(withIterationPadding(none, spins)); });
    const Padded poll = padToShare(pollShare, result.pollBefore, spinCost, [&](double spins) {
        return calibration.pollCost(withPollPadding(none, spins));
    });
    result.iterationAfter = iteration.cost;
    result.pollAfter = poll.cost;
    result.padding = withPollPadding(withIterationPadding(none, iteration.spins), poll.spins);
    result.padding.calibrated = true;
    console.padding = result.padding;
    return result;
}

}  // namespace zk
