#pragma once

// Checks the end-to-end suites make on a session.

#include <string>

#include "e2e/pty_session.h"

namespace zk::e2e {

// The last bytes the program wrote, escapes made visible, for failure messages.
std::string tail(const PtySession& session);

// The terminal is given back as the program found it: cooked modes, main screen, cursor shown.
void expectRestored(const PtySession& session);

// From the game menu to the first idle frame of a bout of ANN and BEN, the five seconds of the
// speed test included; a screen that does not come fails the test there.
void reachBout(PtySession& session);

// A directory of its own for one program, emptied first; the program leaves its files there.
std::string freshDirectory(const std::string& name);

}  // namespace zk::e2e
