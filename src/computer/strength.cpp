#include "computer/strength.h"

namespace zk {

// A person's simple reaction to something seen on a screen takes about a quarter of a second;
// a practised player is quicker, a newcomer slower. The quickest keep to the human limits.
Timing timingOf(Strength strength) {
    switch (strength) {
        case Strength::Weak:
            return {0.400, 0.250, 0.250};
        case Strength::Medium:
            return {0.250, 0.150, 0.170};
        case Strength::Strong:
        case Strength::Hardest:
            break;
    }
    return {humanLimits.leastReaction, 0.100, humanLimits.leastInterval};
}

}  // namespace zk
