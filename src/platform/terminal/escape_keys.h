#pragma once

// Keys that start with ESC: control sequences (CSI and SS3 forms, the kitty keyboard
// protocol, the answers to the startup queries), Alt with a key, and the Esc key itself.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/terminal/input_event.h"

namespace zk {

// Decodes the key at the front of s, which starts with ESC; returns the bytes used, or 0 when
// s is an incomplete start and more bytes may come (never 0 when complete is set).
std::size_t decodeEscape(std::string_view s, bool complete, std::vector<InputEvent>& out);

}  // namespace zk
