/*
 * Asks the terminal for the keyboard protocol and writes the push once the reader thread has
 * stored an answer. The first attempt waits a short time; a later call makes the same test without
 * waiting. kittyPushed keeps the push from being repeated while it is set.
 */
#include "platform/terminal/keyboard_protocol.h"

#include <chrono>

#include "platform/terminal/escape_sequences.h"

namespace zk {

namespace {

constexpr auto queryTimeout = std::chrono::milliseconds(200);

}  // namespace

void negotiateKeyboardProtocol(PreparedTerminal& terminal, KeyReader& reader) {
    writeAll(terminal, keyboardProtocolQuery);
    reader.waitUntil(
        [&] {
            // Flags of 0 are an answer too; -1 means none has come.
            return reader.kittyFlags() >= 0 || reader.deviceAttributesSeen() ||
                   reader.inputClosed();
        },
        std::chrono::steady_clock::now() + queryTimeout);
    pushKeyboardProtocolIfAnswered(terminal, reader);
}

bool keyboardProtocolAnswered(const PreparedTerminal& terminal, const KeyReader& reader) {
    return reader.kittyFlags() >= 0 && !terminal.kittyPushed.load() &&
           terminal.state.load() == Taken;
}

void pushKeyboardProtocolIfAnswered(PreparedTerminal& terminal, const KeyReader& reader) {
    if (keyboardProtocolAnswered(terminal, reader)) {
        // Set before the bytes go out, so anything that looks at it during the write already finds
        // the push recorded.
        terminal.kittyPushed.store(true);
        writeAll(terminal, keyboardProtocolPush);
    }
}

}  // namespace zk
