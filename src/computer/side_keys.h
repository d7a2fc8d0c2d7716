#pragma once

// The keys of one side of the keyboard, named for what they do to that side's fighter.

#include <array>
#include <cstdint>

#include "computer/side.h"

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

inline SideKeys sideKeys(Side side) {
    if (side == Side::Player1) {
        return {'d', 'a', 'w', 's', 'q', 'e', 'x'};
    }
    return {'4', '6', '8', '5', '7', '9', '2'};
}

}  // namespace zk
