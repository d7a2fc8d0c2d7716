#pragma once

// The key decoder: bytes from the terminal, and the time they came, to key events. It frames
// what the bytes hold (UTF-8 characters, ESC sequences, the answers to the startup queries)
// and leaves what a key sequence means to pc_keys. No I/O; the reader thread feeds it and
// the tests drive it as a table.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/pc_keys.h"

namespace zk {

// A lone ESC waits this long for the rest of a sequence before it counts as the Esc key.
inline constexpr uint64_t escapeTimeoutMs = 30;

struct KeyDecoder {
    bool utf8 = true;           // typed characters arrive as UTF-8 (else as Latin-1 bytes)
    std::string pending;        // the start of a sequence still incomplete
    uint64_t pendingSince = 0;  // ms when pending began
};

// Decodes bytes read at nowMs (a millisecond clock of any origin), appending the events
// they complete; an incomplete sequence stays pending.
void decodeKeys(KeyDecoder& decoder, std::string_view bytes, uint64_t nowMs,
                std::vector<InputEvent>& out);

// Called when no byte came: a pending start older than the timeout is taken as typed.
void expireKeys(KeyDecoder& decoder, uint64_t nowMs, std::vector<InputEvent>& out);

// Milliseconds until expireKeys has something to do; -1 when nothing is pending.
int pendingTimeoutMs(const KeyDecoder& decoder, uint64_t nowMs);

}  // namespace zk
