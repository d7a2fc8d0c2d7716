#include <array>

#include "fight/move_tables.h"

namespace zk {

namespace {

constexpr std::array rising{at(13, 0, H, nl), at(14, -2, "\\-|-\\", nl), at(15, 0, "|", nl),
                            at(16, -1, "/ /", nl)};
constexpr std::array top{at(12, 0, H, nl), at(13, -2, "\\-|-\\", nl), at(14, 0, "|", nl),
                         at(15, -1, "/ \\", nl)};
constexpr std::array jump{MoveFrame{rising}, MoveFrame{top}, MoveFrame{rising}};

}  // namespace

void playJump(Game& game, Player jumper, float frame) {
    playMove(game, jumper, jump, frame);
    if (frame == 3.0f) {
        // The landing costs one HP.
        Fighter& self = fighterOf(game, jumper);
        self.hp = static_cast<int16_t>(self.hp - 1);
    }
}

}  // namespace zk
