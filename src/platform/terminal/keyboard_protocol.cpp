#include "platform/terminal/keyboard_protocol.h"

#include <chrono>
#include <string_view>

namespace zk {

namespace {

// The protocol's query, then the primary device attributes request every terminal answers.
constexpr std::string_view protocolQuery = "\x1b[?u\x1b[c";
constexpr auto queryTimeout = std::chrono::milliseconds(200);

}  // namespace

void negotiateKeyboardProtocol(PreparedTerminal& terminal, KeyReader& reader) {
    writeAll(terminal, protocolQuery);
    reader.waitUntil(
        [&] {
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
        terminal.kittyPushed.store(true);
        writeAll(terminal, keyboardProtocolPush);
    }
}

}  // namespace zk
