/*
 * Leaves the comparison to ConsoleState's own equality operator.
 */
#include "same_state.h"

namespace zk::fuzz {

bool sameState(const ConsoleState& a, const ConsoleState& b) {
    return a == b;
}

}  // namespace zk::fuzz
