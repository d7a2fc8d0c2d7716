/*
 * Settles an attack in HP and EP and draws the defender's head to match. runHitStep takes the
 * cost, tests the reach and, on a hit, draws damage and gain by chance; settleDaJue does neither
 * of the first two. HP and EP are not clamped here: the frame loop raises a negative EP to 0 and
 * ends the bout once an HP is 0 or less.
 */
#include "fight/hit_step.h"

#include <cmath>

#include "console/clock_chance.h"
#include "console/text_screen.h"
#include "fight/pieces.h"

namespace zk {

bool runHitStep(Game& game, Player attacker, const HitRule& rule) {
    Fighter& self = fighterOf(game, attacker);
    Fighter& other = fighterOf(game, opponentOf(attacker));
    // 16-bit game numbers: every stored result wraps as the original arithmetic did.
    self.ep = static_cast<int16_t>(self.ep - rule.epCost);
    // The reach is measured the same way for both attackers.
    if (distanceBetween(game.match.fighters[0], game.match.fighters[1]) > rule.reach) {
        return false;
    }
    const double r = static_cast<double>(randomUnit(game.console));
    const int q = self.ep / 20;  // truncates toward zero, also for a negative EP
    // q comes from the EP left after the cost: 100 less 10 is 90, so q is 4, and a spread of 10
    // with r = 0.5 gives floor(5 + 5 + 4) = 14.
    const auto damage = static_cast<int>(std::floor(r * rule.damageSpread + 5.0 + q));
    other.hp = static_cast<int16_t>(other.hp - damage);
    const double r2 = static_cast<double>(randomUnit(game.console));
    const auto gain = static_cast<int>(std::floor(r2 * rule.epSpread + 5.0));
    // Added once the damage is fixed, so the gain cannot strengthen this same hit.
    self.ep = static_cast<int16_t>(self.ep + gain);
    self.hp = static_cast<int16_t>(self.hp + rule.hpGain);
    return true;
}

void drawDefenderHead(Game& game, Player attacker, bool hit) {
    const int column = fighterOf(game, opponentOf(attacker)).column;
    piece(game.console, 16, column, hit ? headHit : headNormal, Separator::Newline);
}

void settleDaJue(Game& game, Player attacker) {
    Fighter& self = fighterOf(game, attacker);
    Fighter& other = fighterOf(game, opponentOf(attacker));
    other.hp = static_cast<int16_t>(other.hp - 50);
    const double r = static_cast<double>(randomUnit(game.console));
    self.ep = static_cast<int16_t>(self.ep + static_cast<int>(std::floor(r * 5.0 + 5.0)));
    self.hp = static_cast<int16_t>(self.hp + 10);
}

}  // namespace zk
