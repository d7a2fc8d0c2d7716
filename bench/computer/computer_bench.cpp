// Bouts between the computer's strengths, the reference player who plays with purpose at human
// speed (reference_player.h), and a player pressing random keys of its side at human speed, on
// a virtual clock (no real waiting). For each pairing: wins and losses of the first named, the
// mean bout length in frames (and in seconds of play: an action frame is 100 ms, an idle frame
// lasts until a key) and the share of bouts that ended. The two sides swap from bout to bout,
// since player 2's moves are not player 1's.
//
//   computer_bench [bouts per pairing, 500 by default]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "arena.h"
#include "computer/strength.h"

namespace {

using zk::Contender;
using Kind = zk::Contender::Kind;

std::string nameOf(Contender contender) {
    switch (contender.kind) {
        case Kind::Computer:
            return std::string(zk::nameOf(contender.strength));
        case Kind::Reference:
            return "reference";
        case Kind::Random:
            break;
    }
    return "random";
}

void playPairing(Contender a, Contender b, int bouts, uint64_t firstSeed) {
    int wins = 0;
    int losses = 0;
    int ended = 0;
    double frames = 0.0;
    double seconds = 0.0;
    for (int i = 0; i < bouts; ++i) {
        const bool aFirst = i % 2 == 0;
        const uint64_t seed = firstSeed + static_cast<uint64_t>(i);
        const zk::BoutResult result = aFirst ? zk::playBout(a, b, seed) : zk::playBout(b, a, seed);
        ended += result.ended ? 1 : 0;
        frames += static_cast<double>(result.frames);
        seconds += result.seconds;
        if (result.winner >= 0) {
            const bool aWon = (result.winner == 0) == aFirst;
            (aWon ? wins : losses) += 1;
        }
    }
    const std::string pairing = nameOf(a) + " vs " + nameOf(b);
    std::printf("| %-21s | %5d | %4d | %6d | %7.1f%% | %6.0f | %7.1f | %6.1f%% |\n",
                pairing.c_str(), bouts, wins, losses, 100.0 * wins / bouts, frames / bouts,
                seconds / bouts, 100.0 * ended / bouts);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int bouts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const Contender random{Kind::Random};
    const Contender reference{Kind::Reference};
    std::vector<Contender> computers;
    for (const zk::Strength strength : zk::everyStrength) {
        computers.push_back({Kind::Computer, strength});
    }
    std::printf("| %-21s | %5s | %4s | %6s | %8s | %6s | %7s | %7s |\n", "pairing", "bouts", "wins",
                "losses", "won", "frames", "seconds", "ended");
    std::printf(
        "|-----------------------|-------|------|--------|----------|--------|---------|---------|"
        "\n");
    uint64_t seed = 1000000;
    for (const Contender& computer : computers) {
        playPairing(computer, reference, bouts, seed += 1000000);
    }
    for (const Contender& computer : computers) {
        playPairing(computer, random, bouts, seed += 1000000);
    }
    playPairing(reference, random, bouts, seed += 1000000);
    for (std::size_t i = computers.size(); i-- > 0;) {
        for (std::size_t j = i; j-- > 0;) {
            playPairing(computers[i], computers[j], bouts, seed += 1000000);
        }
    }
    return 0;
}
