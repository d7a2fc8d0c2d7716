#pragma once

// Key events of the kitty keyboard protocol: CSI code ; modifiers : type ; text u.

#include <vector>

#include "platform/terminal/input_event.h"
#include "platform/terminal/key_forms.h"

namespace zk::keyforms {

// The protocol's event types (the sub-field after the modifiers).
inline constexpr int kittyPress = 1;
inline constexpr int kittyRelease = 3;

// mods is the modifier bit set; type a press or a repeat (releases are dropped before).
void kittyKey(const CsiParams& p, int mods, int type, std::vector<InputEvent>& out);

}  // namespace zk::keyforms
