#include "fight/moves.h"
#include "fight/pieces.h"

namespace zk {

void playJump(Game& game, Player jumper, float frame) {
    Console& c = game.console;
    Fighter& self = fighterOf(game, jumper);
    const int x = self.column;
    constexpr Separator nl = Separator::Newline;
    if (frame == 1.0f || frame == 3.0f) {
        piece(c, 13, x, headNormal, nl);
        piece(c, 14, x - 2, "\\-|-\\", nl);
        piece(c, 15, x, "|", nl);
        piece(c, 16, x - 1, "/ /", nl);
        if (frame == 3.0f) {
            // The landing costs one HP.
            self.hp = static_cast<int16_t>(self.hp - 1);
        }
    } else if (frame == 2.0f) {
        piece(c, 12, x, headNormal, nl);
        piece(c, 13, x - 2, "\\-|-\\", nl);
        piece(c, 14, x, "|", nl);
        piece(c, 15, x - 1, "/ \\", nl);
    }
}

}  // namespace zk
