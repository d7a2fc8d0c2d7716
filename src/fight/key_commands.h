#pragma once

// The two players' keys on one keyboard: steps change a column at once, action keys set an
// action for the scheduler. Nothing is drawn and no EP is spent here.

#include <string_view>

#include "console/key_gate.h"
#include "fight/match.h"

namespace zk {

// key: a key text already in lower case. Keys that are no command, or whose condition does
// not hold, change nothing.
void applyKeyCommand(Match& match, std::string_view key);

// Who may press which keys in a bout: a side the computer plays takes its keys from the
// computer alone, so the keyboard's keys of that side are dropped (with both sides the
// computer's, the keyboard only pauses); a network guest plays player 2's keys and "p"
// while player 2 is the people's; the computer presses fighters' keys and nothing else.
KeyGate boutGate(SideHolders sides);

}  // namespace zk
