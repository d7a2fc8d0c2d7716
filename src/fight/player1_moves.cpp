// Player 1 fights from the left and faces right.

#include <cmath>

#include "fight/moves.h"
#include "fight/pieces.h"
#include "fight/speed.h"

namespace zk {

namespace {

constexpr auto nl = Separator::Newline;
constexpr auto semi = Separator::Semicolon;

constexpr HitRule quanRule{5, 0, 5, 3, 3};
constexpr HitRule jianRule{6, 10, 8, 5, 5};
constexpr HitRule daoRule{5, 10, 7, 5, 5};

}  // namespace

void player1Quan(Game& game, float frame) {
    Console& c = game.console;
    const int c1 = game.match.fighters[0].column;
    if (frame == 1.0f || frame == 3.0f) {
        piece(c, 16, c1, headNormal, nl);
        piece(c, 17, c1 - 2, "/-|", nl);
        piece(c, 18, c1 - 1, "/|", nl);
        piece(c, 19, c1 - 1, "/ \\", nl);
    } else if (frame == 2.0f || frame == 4.0f) {
        // The second hit of the same punch earns one HP less.
        HitRule rule = quanRule;
        rule.hpGain = frame == 2.0f ? 3 : 2;
        const bool hit = runHitStep(game, Player::One, rule);
        drawDefenderHead(game, Player::One, hit);
        piece(c, 16, c1, headNormal, nl);
        piece(c, 17, c1 - 2, "/-|--*", nl);
        piece(c, 18, c1, "|", nl);
        piece(c, 19, c1 - 1, "/ \\", nl);
    }
}

void player1Jian(Game& game, float frame) {
    Console& c = game.console;
    const int c1 = game.match.fighters[0].column;
    if (frame == 1.0f) {
        piece(c, 16, c1 - 3, "/\\ ", semi);
        then(c, headNormal, nl);
        piece(c, 17, c1 - 3, "||*|-/", semi);
        piece(c, 18, c1 - 3, "-- |", semi);
        piece(c, 19, c1 - 1, "/ \\", nl);
    } else if (frame == 2.0f) {
        piece(c, 16, c1 - 3, "__ ", semi);
        then(c, headNormal, nl);
        piece(c, 17, c1 - 3, "||*|-/", nl);
        piece(c, 18, c1 - 3, "\\/ |", nl);
        piece(c, 19, c1 - 1, "/ \\", nl);
    } else if (frame == 3.0f) {
        piece(c, 16, c1, headNormal, nl);
        piece(c, 17, c1 - 2, "/-|=>", nl);
        piece(c, 18, c1, "|", nl);
        piece(c, 19, c1 - 1, "/ \\", nl);
    } else if (frame == 4.0f) {
        const bool hit = runHitStep(game, Player::One, jianRule);
        drawDefenderHead(game, Player::One, hit);
        piece(c, 16, c1, headNormal, nl);
        piece(c, 17, c1 - 2, "/-|*|=>", nl);
        piece(c, 18, c1, "|", nl);
        piece(c, 19, c1 - 1, "/ \\", nl);
    }
}

void player1Dao(Game& game, float frame) {
    Console& c = game.console;
    const int c1 = game.match.fighters[0].column;
    if (frame == 1.0f) {
        // The blade's tip lies left of the screen at the two leftmost columns.
        pieceFromLeftEdge(c, 15, c1 - 5, " __", nl);
        pieceFromLeftEdge(c, 16, c1 - 5, "|__| ", semi);
        then(c, headNormal, nl);
        piece(c, 17, c1 - 3, "||*|-/", nl);
        piece(c, 18, c1 - 3, "-- |", semi);
        piece(c, 19, c1 - 1, "/ \\", nl);
    } else if (frame == 2.0f) {
        piece(c, 16, c1 - 3, "__ ", semi);
        then(c, headNormal, semi);
        piece(c, 17, c1 - 3, "_||*|-/", nl);
        pieceFromLeftEdge(c, 18, c1 - 5, "|__| |", nl);
        piece(c, 19, c1 - 1, "/ \\", nl);
    } else if (frame == 3.0f) {
        piece(c, 16, c1, headNormal, semi);
        then(c, " _", nl);
        piece(c, 17, c1 - 2, "/-||_|", nl);
        piece(c, 18, c1, "|", nl);
        piece(c, 19, c1 - 1, "/ \\", nl);
    } else if (frame == 4.0f) {
        const bool hit = runHitStep(game, Player::One, daoRule);
        drawDefenderHead(game, Player::One, hit);
        piece(c, 16, c1, headNormal, semi);
        then(c, "  __", nl);
        piece(c, 17, c1 - 2, "/-|*|__|", semi);
        piece(c, 18, c1, "|", nl);
        piece(c, 19, c1 - 1, "/ \\", nl);
    }
}

void player1Jump(Game& game, float frame) {
    playJump(game, Player::One, frame);
}

void player1DaJue(Game& game) {
    Console& c = game.console;
    Fighter& self = game.match.fighters[0];
    const int c1 = self.column;
    const int c2 = game.match.fighters[1].column;
    // The banner starts wherever the cursor is, so it wraps on when player 2 is acting too.
    locate(c, 13);
    printItem(c, self.name, semi);
    then(c, "    USE DA JUE ZHAO!", nl);
    self.ep = static_cast<int16_t>(self.ep - 40);
    locate(c, 16, 1);
    tabTo(c, static_cast<int16_t>(c1 - 1));
    then(c, headNormal, semi);
    then(c, "   /", nl);
    tabTo(c, static_cast<int16_t>(c1 - 3));
    then(c, "/-|--|", nl);
    tabTo(c, static_cast<int16_t>(c1 - 1));
    then(c, "|   \\", nl);
    tabTo(c, static_cast<int16_t>(c1 - 2));
    then(c, "/ \\ ", nl);
    // The beam always ends at column 35, wherever player 2 stands.
    for (int i = 1; i <= 30 - c1; ++i) {
        const int b = c1 + 5 + i;
        piece(c, 16, b, "-", nl);
        piece(c, 17, b, "#", nl);
        piece(c, 18, b, "-", nl);
        delayUnits(game, 0.3f);
        if (c2 >= 25) {
            delayUnits(game, 0.5f);
        }
    }
    settleDaJue(game, Player::One);
}

}  // namespace zk
