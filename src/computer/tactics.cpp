#include "computer/tactics.h"

#include <algorithm>

#include "computer/side_keys.h"

namespace zk {

namespace {

// What a choice is made from: the two fighters as last seen and the numbers on the screen.
struct Situation {
    Side side;
    SideKeys keys;
    FighterSight me;
    FighterSight foe;
    int16_t distance;
    int16_t ep;
    int16_t foeHp;
    int16_t roomBehind;  // steps away that the screen's edge still allows
};

Situation situationOf(Side side, const BoutView& view, const Memory& memory) {
    const std::size_t me = indexOf(side);
    Situation s{side,
                sideKeys(side),
                view.fighters[me],
                view.fighters[indexOf(otherSide(side))],
                static_cast<int16_t>(memory.column[1] - memory.column[0]),
                view.ep[me],
                view.hp[indexOf(otherSide(side))],
                0};
    // Player 1 steps left down to column 4, player 2 right up to column 36.
    s.roomBehind = side == Side::Player1 ? static_cast<int16_t>(memory.column[0] - 4)
                                         : static_cast<int16_t>(36 - memory.column[1]);
    return s;
}

// A move of its own under way: a new key for a move now would only replace it or be lost.
bool busy(const Situation& s) {
    return s.me.seen && movePending(s.me.pose);
}

std::vector<char> repeat(char key, int times) {
    return std::vector<char>(static_cast<std::size_t>(std::max(times, 1)), key);
}

// Steps towards the other until its QUAN reaches, a few at a time.
std::vector<char> approach(const Situation& s, int most) {
    return repeat(s.keys.toward, std::min(s.distance - 5, most));
}

// The move that reaches six columns: JIAN for either, DAO also for player 2.
char longMove(const Situation& s, Dice& dice) {
    return s.side == Side::Player2 && dice.chance(0.5) ? s.keys.dao : s.keys.jian;
}

char ordinaryMove(const Situation& s, Dice& dice, double otherShare) {
    if (s.ep >= 10 && dice.chance(otherShare)) {
        return dice.chance(0.5) ? s.keys.jian : s.keys.dao;
    }
    return s.keys.quan;
}

// A newcomer keeps pressing QUAN while one is under way; a key for the same move only lets
// it go on, and the next press after its end starts a new one.
std::vector<char> weak(const Situation& s, Dice& dice) {
    const bool quanGoing = s.me.pose == Pose::QuanWindup || s.me.pose == Pose::QuanHit;
    if (busy(s) && !(quanGoing && s.distance <= 5)) {
        return {};
    }
    if (s.distance > 5) {
        return approach(s, 3);
    }
    return {quanGoing ? s.keys.quan : ordinaryMove(s, dice, 0.1)};
}

std::vector<char> medium(const Situation& s, Dice& dice) {
    if (busy(s)) {
        return {};
    }
    if (s.ep >= 40 && dice.chance(0.7)) {
        return {s.keys.daJue};
    }
    if (s.distance > 6) {
        if (s.distance > 8 && dice.chance(0.05)) {
            return {s.keys.jump};  // for show: a jump dodges nothing
        }
        return approach(s, 3);
    }
    if (s.distance == 6) {
        if (s.ep >= 10 && dice.chance(0.6)) {
            return {longMove(s, dice)};
        }
        return {s.keys.toward};
    }
    return {ordinaryMove(s, dice, 0.2)};
}

// The other's hit on its way and within reach: step out of it when a step or two does it
// in time, else strike back.
std::vector<char> answerThreat(const Situation& s, Dice& dice) {
    const int16_t reach = reachOf(s.foe.pose, otherSide(s.side));
    const int need = reach - s.distance + 1;
    // JIAN and DAO hit in their fourth frame: from their first two there is time for two steps.
    const bool early = s.foe.pose == Pose::Jian1 || s.foe.pose == Pose::Dao1 ||
                       s.foe.pose == Pose::Jian2 || s.foe.pose == Pose::Dao2;
    if (need <= (early ? 2 : 1) && s.roomBehind >= need) {
        return repeat(s.keys.away, need);
    }
    if (busy(s)) {
        return {};
    }
    if (s.distance <= 5) {
        return {s.keys.quan};
    }
    return {s.ep >= 10 ? longMove(s, dice) : s.keys.toward};
}

std::vector<char> strong(const Situation& s, Dice& dice) {
    if (s.foe.seen && hitComing(s.foe.pose) &&
        s.distance <= reachOf(s.foe.pose, otherSide(s.side))) {
        return answerThreat(s, dice);
    }
    if (busy(s)) {
        return {};
    }
    if (s.ep >= 40 && (s.foeHp <= 50 || s.ep >= 60 || s.distance > 6)) {
        return {s.keys.daJue};
    }
    if (s.distance > 6) {
        return approach(s, 3);
    }
    if (s.distance == 6) {
        return {s.ep >= 30 ? longMove(s, dice) : s.keys.toward};
    }
    return {s.keys.quan};
}

}  // namespace

void remember(Memory& memory, const BoutView& view, Side side) {
    for (int p = 0; p < 2; ++p) {
        if (view.fighters[p].seen) {
            memory.column[p] = view.fighters[p].column;
        }
    }
    const FighterSight& me = view.fighters[indexOf(side)];
    const FighterSight& foe = view.fighters[indexOf(otherSide(side))];
    if (me.seen && inMove(me.pose)) {
        memory.stoodThrough = false;
    } else if (foe.seen && inMove(foe.pose)) {
        memory.stoodThrough = true;
    }
}

// The share of looks after which a player lets the moment pass and looks again, each look
// that passes giving the other a frame. It sets where each strength's choice of moves and
// timing stands against a purposeful person (bench/computer's reference player): the
// computer wins about 15%, 50% and 85% of bouts at weak, medium and strong. Strong's choices
// are the best, so it lets the most pass; hardest makes the same choices and lets none pass.
double hesitationOf(Strength strength) {
    switch (strength) {
        case Strength::Weak:
            return 0.52;
        case Strength::Medium:
            return 0.53;
        case Strength::Strong:
            return 0.64;
        case Strength::Hardest:
            break;
    }
    return 0.0;
}

std::vector<char> chooseKeys(Strength strength, Side side, const BoutView& view, Memory& memory,
                             Dice& dice) {
    remember(memory, view, side);
    const Situation s = situationOf(side, view, memory);
    if (dice.chance(hesitationOf(strength))) {
        return {};
    }
    std::vector<char> keys;
    switch (strength) {
        case Strength::Weak:
            keys = weak(s, dice);
            break;
        case Strength::Medium:
            keys = medium(s, dice);
            break;
        case Strength::Strong:
        case Strength::Hardest:
            keys = strong(s, dice);
            break;
    }
    // A move key after standing through the other's move only ends unplayed: press it twice.
    // DA JUE runs whatever the count, so it goes once.
    const SideKeys& k = s.keys;
    if (memory.stoodThrough && keys.size() == 1 &&
        (keys[0] == k.quan || keys[0] == k.jian || keys[0] == k.dao)) {
        keys.push_back(keys[0]);
    }
    return keys;
}

}  // namespace zk
