#pragma once

// A person who plays with purpose, as the ladder of strengths is measured against: walks in,
// punches in reach, steps back from an attack coming within reach of a JIAN, and fires DA JUE
// as soon as it can. It reacts in 150 to 300 ms and presses at most 7 keys a second, and it
// reads the same screen the computer reads.

#include "computer/computer_player.h"

namespace zk {

PlayStyle referenceStyle();

}  // namespace zk
