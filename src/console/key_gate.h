#pragma once

// Who may type what where a key is read. Each screen sets the gate of its place on the
// console (KeyGateScope, console/keyboard.h); the console's key readers drop every key the
// gate refuses, so a key is judged on the screen that reads it, not on the one shown when
// it was pressed.

#include <cstdint>
#include <string_view>

#include "console/key_queue.h"

namespace zk {

// What one seat may type at a place.
enum class Admits : uint8_t {
    Nothing,
    Anything,
    AllBut,    // every key but the listed ones
    Only,      // the listed keys alone
    LineKeys,  // what a line is typed with: printable characters and the editing keys, and no
               // control character but Enter, Backspace, Esc and Tab (no Ctrl+C, no Break)
};

struct SeatRule {
    Admits admits = Admits::Nothing;
    std::string_view keys{};  // for AllBut and Only: characters in lower case, compared so
};

struct KeyGate {
    SeatRule keyboard{.admits = Admits::Anything};
    SeatRule guest{};
    SeatRule computer{};
};

// Menus, help, waits for a key, file names, player 1's name, the start question, the result
// and error screens: this machine's keyboard alone.
inline constexpr KeyGate keyboardOnly{};

const SeatRule& ruleOf(const KeyGate& gate, KeySeat seat);

bool admits(const KeyGate& gate, Key key);

// Whether any key-down of the seat may end a wait for a key-down here; a seat that may type
// only some keys has each of them judged when it is read.
bool endsKeyDownWaits(const KeyGate& gate, KeySeat seat);

// The key-downs so far of the seats that end such waits here.
uint64_t countedKeyDowns(const KeyGate& gate, const KeyQueue& keys);

}  // namespace zk
