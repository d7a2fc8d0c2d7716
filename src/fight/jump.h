#pragma once

// The jump looks the same for both fighters: lifted from rows 16-19 to 12-16 and back, one HP
// lost on landing; it moves no column and is never hit or hitting.

#include <array>

#include "fight/game.h"
#include "fight/move_model.h"

namespace zk {

inline constexpr std::array jumpRising{at(13, 0, H, nl), at(14, -2, "\\-|-\\", nl),
                                       at(15, 0, "|", nl), at(16, -1, "/ /", nl)};
inline constexpr std::array jumpTop{at(12, 0, H, nl), at(13, -2, "\\-|-\\", nl), at(14, 0, "|", nl),
                                    at(15, -1, "/ \\", nl)};
inline constexpr std::array jumpFrames{MoveFrame{jumpRising}, MoveFrame{jumpTop},
                                       MoveFrame{jumpRising}};

// One frame of the jumper's jump; the last one lands.
void playJump(Game& game, Player jumper, float frame);

}  // namespace zk
