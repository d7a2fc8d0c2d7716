#pragma once

// The two players' keys on one keyboard: steps change a column at once, action keys set an
// action for the scheduler. Nothing is drawn and no EP is spent here.

#include <string_view>

#include "fight/match.h"

namespace zk {

// key: a key text already in lower case. Keys that are no command, or whose condition does
// not hold, change nothing.
void applyKeyCommand(Match& match, std::string_view key);

}  // namespace zk
