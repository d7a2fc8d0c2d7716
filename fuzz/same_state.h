#pragma once

#include "support/screen_dump.h"

namespace zk::fuzz {

// The whole-state comparison, built without coverage: traced cell by cell it would cost
// more than the operations it checks and feed the fuzzer comparisons that lead nowhere.
bool sameState(const ConsoleState& a, const ConsoleState& b);

}  // namespace zk::fuzz
