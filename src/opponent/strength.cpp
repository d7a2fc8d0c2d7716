#include "opponent/strength.h"

namespace zk {

// A person's simple reaction to something seen on a screen takes about a quarter of a second;
// a practised player is quicker, a newcomer slower. No one presses more than about eight keys
// a second for long.
Timing timingOf(Strength strength) {
    switch (strength) {
        case Strength::Weak:
            return {0.400, 0.250, 0.250};
        case Strength::Medium:
            return {0.250, 0.150, 0.170};
        case Strength::Strong:
            break;
    }
    return {0.150, 0.100, 0.125};
}

std::optional<Strength> strengthNamed(std::string_view name) {
    for (const Strength strength : {Strength::Weak, Strength::Medium, Strength::Strong}) {
        if (name == nameOf(strength)) {
            return strength;
        }
    }
    return std::nullopt;
}

std::string_view nameOf(Strength strength) {
    switch (strength) {
        case Strength::Weak:
            return "weak";
        case Strength::Medium:
            return "medium";
        case Strength::Strong:
            break;
    }
    return "strong";
}

}  // namespace zk
