#pragma once

// The keys of one side of the keyboard, named for what they do to that side's fighter.

#include <array>
#include <cstdint>

namespace zk {

struct SideKeys {
    char toward = 0;  // a step towards the other fighter
    char away = 0;
    char jump = 0;
    char quan = 0;
    char jian = 0;
    char dao = 0;
    char daJue = 0;

    std::array<char, 7> all() const { return {toward, away, jump, quan, jian, dao, daJue}; }
};

// player: 0 for player 1 (letters, on the left), 1 for player 2 (keypad digits, on the right).
inline SideKeys sideKeys(int player) {
    if (player == 0) {
        return {'d', 'a', 'w', 's', 'q', 'e', 'x'};
    }
    return {'4', '6', '8', '5', '7', '9', '2'};
}

}  // namespace zk
