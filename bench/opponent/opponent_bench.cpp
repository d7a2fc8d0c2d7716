// Bouts between the computer's strengths, and against a player pressing random keys of its
// side at human speed, on a virtual clock (no real waiting). For each pairing: wins and losses
// of the first named, the mean bout length in frames (and in seconds of play: an action frame
// is 100 ms, an idle frame lasts until a key) and the share of bouts that ended. The
// two sides swap from bout to bout, since player 2's moves are not player 1's.
//
//   opponent_bench [bouts per pairing, at least 500 by default]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "arena.h"
#include "opponent/strength.h"

namespace {

using zk::Contender;
using zk::Strength;

std::string nameOf(Contender contender) {
    return contender.strength ? std::string(zk::nameOf(*contender.strength)) : "random";
}

void playPairing(Contender a, Contender b, int bouts, uint64_t firstSeed) {
    int wins = 0;
    int losses = 0;
    int ended = 0;
    double frames = 0.0;
    double seconds = 0.0;
    for (int i = 0; i < bouts; ++i) {
        const bool aFirst = i % 2 == 0;
        const zk::BoutResult result =
            aFirst ? zk::playBout(a, b, firstSeed + i) : zk::playBout(b, a, firstSeed + i);
        ended += result.ended ? 1 : 0;
        frames += static_cast<double>(result.frames);
        seconds += result.seconds;
        if (result.winner >= 0) {
            const bool aWon = (result.winner == 0) == aFirst;
            (aWon ? wins : losses) += 1;
        }
    }
    const std::string pairing = nameOf(a) + " vs " + nameOf(b);
    std::printf("| %-18s | %5d | %4d | %6d | %7.1f%% | %10.0f | %7.1f | %6.1f%% |\n",
                pairing.c_str(), bouts, wins, losses, 100.0 * wins / bouts, frames / bouts,
                seconds / bouts, 100.0 * ended / bouts);
}

}  // namespace

int main(int argc, char** argv) {
    const int bouts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const Contender random{};
    const Contender weak{Strength::Weak};
    const Contender medium{Strength::Medium};
    const Contender strong{Strength::Strong};
    std::printf("| %-18s | %5s | %4s | %6s | %8s | %10s | %7s | %7s |\n", "pairing", "bouts",
                "wins", "losses", "won", "frames", "seconds", "ended");
    std::printf(
        "|--------------------|-------|------|--------|----------|------------|---------|"
        "---------|\n");
    playPairing(strong, random, bouts, 1000000);
    playPairing(medium, random, bouts, 2000000);
    playPairing(weak, random, bouts, 3000000);
    playPairing(strong, medium, bouts, 4000000);
    playPairing(medium, weak, bouts, 5000000);
    return 0;
}
