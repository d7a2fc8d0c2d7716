// Player 2 fights from the right and faces left.

#include "fight/moves.h"
#include "fight/pieces.h"
#include "fight/speed.h"

namespace zk {

namespace {

constexpr auto nl = Separator::Newline;
constexpr auto semi = Separator::Semicolon;

constexpr HitRule quanRule{5, 0, 5, 3, 5};
constexpr HitRule jianRule{6, 10, 8, 5, 5};
constexpr HitRule daoRule{6, 10, 7, 5, 5};

}  // namespace

void player2Quan(Game& game, float frame) {
    Console& c = game.console;
    const int c2 = game.match.fighters[1].column;
    if (frame == 1.0f || frame == 3.0f) {
        piece(c, 16, c2, headNormal, nl);
        piece(c, 17, c2, "|-\\", nl);
        piece(c, 18, c2, "|\\", nl);
        piece(c, 19, c2 - 1, "/ \\", nl);
    } else if (frame == 2.0f || frame == 4.0f) {
        const bool hit = runHitStep(game, Player::Two, quanRule);
        drawDefenderHead(game, Player::Two, hit);
        piece(c, 16, c2, headNormal, nl);
        piece(c, 17, c2 - 3, "*--|-\\", nl);
        piece(c, 18, c2, "|", nl);
        piece(c, 19, c2 - 1, "/ \\", nl);
    }
}

void player2Jian(Game& game, float frame) {
    Console& c = game.console;
    const int c2 = game.match.fighters[1].column;
    if (frame == 1.0f) {
        piece(c, 16, c2, headNormal, semi);
        then(c, " /\\", semi);
        piece(c, 17, c2 - 2, "\\-|*||", nl);
        piece(c, 18, c2, "| --", nl);
        piece(c, 19, c2 - 1, "/ \\", nl);
    } else if (frame == 2.0f) {
        piece(c, 16, c2, headNormal, semi);
        then(c, " __", nl);
        piece(c, 17, c2 - 2, "\\-|*||", nl);
        piece(c, 18, c2, "| \\/", nl);
        piece(c, 19, c2 - 1, "/ \\", nl);
    } else if (frame == 3.0f) {
        piece(c, 16, c2, headNormal, semi);
        piece(c, 17, c2 - 2, "<=|-\\", nl);
        piece(c, 18, c2, "|", nl);
        piece(c, 19, c2 - 1, "/ \\", nl);
    } else if (frame == 4.0f) {
        const bool hit = runHitStep(game, Player::Two, jianRule);
        drawDefenderHead(game, Player::Two, hit);
        piece(c, 16, c2, headNormal, nl);
        piece(c, 17, c2 - 4, "<=|*|-\\", nl);
        piece(c, 18, c2, "|", nl);
        piece(c, 19, c2 - 1, "/ \\", nl);
    }
}

void player2Dao(Game& game, float frame) {
    Console& c = game.console;
    const int c2 = game.match.fighters[1].column;
    if (frame == 1.0f) {
        piece(c, 15, c2 + 3, "__", nl);
        piece(c, 16, c2, headNormal, semi);
        then(c, " |__|", nl);
        piece(c, 17, c2 - 2, "\\-|*||", nl);
        piece(c, 18, c2, "| --", nl);
        piece(c, 19, c2 - 1, "/ \\", nl);
    } else if (frame == 2.0f) {
        piece(c, 16, c2, headNormal, semi);
        then(c, " __", nl);
        piece(c, 17, c2 - 2, "\\-|*||_", nl);
        piece(c, 18, c2, "| |__|", nl);
        piece(c, 19, c2 - 1, "/ \\", nl);
    } else if (frame == 3.0f) {
        piece(c, 16, c2 - 2, "_ ", semi);
        then(c, headNormal, nl);
        piece(c, 17, c2 - 1, "|_||-\\  ", nl);
        piece(c, 18, c2, "|", nl);
        piece(c, 19, c2 - 1, "/ \\", nl);
    } else if (frame == 4.0f) {
        const bool hit = runHitStep(game, Player::Two, daoRule);
        drawDefenderHead(game, Player::Two, hit);
        piece(c, 16, c2 - 4, "__  ", semi);
        then(c, headNormal, nl);
        piece(c, 17, c2 - 5, "|__|*|-\\", nl);
        piece(c, 18, c2, "|", nl);
        piece(c, 19, c2 - 1, "/ \\", nl);
    }
}

void player2Jump(Game& game, float frame) {
    playJump(game, Player::Two, frame);
}

void player2DaJue(Game& game) {
    Console& c = game.console;
    Fighter& self = game.match.fighters[1];
    const int c1 = game.match.fighters[0].column;
    const int c2 = self.column;
    locate(c, 13);
    printItem(c, self.name, semi);
    then(c, "    USE DA JUE ZHAO!", nl);
    self.ep = static_cast<int16_t>(self.ep - 40);
    piece(c, 16, c2 - 3, "\\   ", semi);
    then(c, headNormal, nl);
    piece(c, 17, c2 - 2, "|--|--", nl);
    piece(c, 18, c2 - 3, "/   | ", nl);
    piece(c, 19, c2 - 1, "/ \\", nl);
    // The beam runs left to the screen's edge, over player 1's figure.
    for (int i = 2; i <= c2 - 1; ++i) {
        const int b = c2 - i;
        piece(c, 16, b, "-", nl);
        piece(c, 17, b, "#", nl);
        piece(c, 18, b, "-", nl);
        delayUnits(game, 0.3f);
        if (c1 <= 10) {
            delayUnits(game, 0.5f);
        }
    }
    settleDaJue(game, Player::Two);
}

}  // namespace zk
