#pragma once

// What a player sees of a bout on page 0 as it is presented: the numbers of the status block,
// where each figure stands and what move its drawing shows. Nothing else is read.

#include <array>
#include <cstdint>

#include "computer/side.h"
#include "console/platform.h"

namespace zk {

// A figure as drawn. QUAN's first and third drawings are the same, and so are its second and
// fourth (the hit frames).
enum class Pose : uint8_t {
    Unknown,  // a head is there, but its body is covered or unlike any figure
    Standing,
    QuanWindup,
    QuanHit,
    Jian1,
    Jian2,
    Jian3,
    Jian4,
    Dao1,
    Dao2,
    Dao3,
    Dao4,
    Jump,
    DaJue,
};

struct FighterSight {
    bool seen = false;   // its head is on the screen
    int16_t column = 0;  // of the head where the figure would stand
    Pose pose = Pose::Unknown;
};

struct BoutView {
    bool bout = false;  // page 0 shows a bout's status block; nothing else below holds without
    std::array<int16_t, 2> hp{};
    std::array<int16_t, 2> ep{};
    std::array<FighterSight, 2> fighters{};
};

BoutView readBoutView(const DisplayImage& image);

// Any move drawn, from its first frame to its last.
bool inMove(Pose pose);
// A move under way that has yet to reach its hit frame or its end; a fighter in one gains
// nothing from a fresh key for it.
bool movePending(Pose pose);
// A move whose hit is still to come, and the reach of that hit for the given side.
bool hitComing(Pose pose);
int16_t reachOf(Pose pose, Side side);

}  // namespace zk
