#pragma once

// The kitty keyboard protocol: switched on only where the terminal answers its query, so that
// modifier keys alone end waits, releases are ignored and keypad digits follow Num Lock.

#include "platform/terminal/key_reader.h"
#include "platform/terminal/tty_modes.h"

namespace zk {

// Asks the terminal, right after taking it, and pushes the protocol's flags when it answers.
// Never blocks for long: the device attributes request after the query ends the wait on
// every other terminal.
void negotiateKeyboardProtocol(PreparedTerminal& terminal, KeyReader& reader);

// An answer that comes after the wait gave up (a slow link, a loaded machine) still counts:
// the platform looks for one before every wait and present, on the game's thread, and pushes
// the flags then.
bool keyboardProtocolAnswered(const PreparedTerminal& terminal, const KeyReader& reader);
void pushKeyboardProtocolIfAnswered(PreparedTerminal& terminal, const KeyReader& reader);

}  // namespace zk
