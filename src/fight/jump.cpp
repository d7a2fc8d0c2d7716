#include "fight/jump.h"

namespace zk {

void playJump(Game& game, Player jumper, float frame) {
    playMove(game, jumper, jumpFrames, frame);
    if (frame == static_cast<float>(jumpFrames.size())) {
        // The landing costs one HP.
        Fighter& self = fighterOf(game, jumper);
        self.hp = static_cast<int16_t>(self.hp - 1);
    }
}

}  // namespace zk
