#pragma once

// One bout between two players on the scripted platform, as fast as the machine runs it: the
// time the players see is virtual, an action frame 100 ms and a delay unit 50 ms of it, and
// an idle frame lasts until a player presses a key.

#include <cstdint>

#include "computer/strength.h"

namespace zk {

// A player of the arena: a computer player of a strength, the reference player who plays with
// purpose at human speed (reference_player.h), or one who presses random keys of its side.
struct Contender {
    enum class Kind : uint8_t { Random, Reference, Computer };
    Kind kind = Kind::Random;
    Strength strength = Strength::Medium;  // of a computer
};

struct BoutResult {
    bool ended = false;    // a K.O. within the time allowed
    int winner = -1;       // 0 player 1, 1 player 2, -1 both down or not ended
    uint64_t frames = 0;   // action frames and idle frames
    double seconds = 0.0;  // virtual
};

BoutResult playBout(Contender player1, Contender player2, uint64_t seed);

}  // namespace zk
