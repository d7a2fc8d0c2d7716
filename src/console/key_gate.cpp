/*
 * Judges a key in two steps: ruleOf picks the rule of the seat that pressed it, and admits tests
 * the key against that rule alone. countedKeyDowns applies the same rules seat by seat, without
 * looking at a key, to total the presses that may end a wait.
 */
#include "console/key_gate.h"

#include <array>

#include "console/key_codes.h"
#include "console/line_edits.h"

namespace zk {

namespace {

constexpr uint8_t del = 127;

char lowered(uint8_t code) {
    const char c = static_cast<char>(code);
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A key with code 0 is in no list, so AllBut lets it through and Only refuses it.
bool listed(std::string_view keys, Key key) {
    return key.code != 0 && keys.find(lowered(key.code)) != std::string_view::npos;
}

bool typesALine(Key key) {
    const Edit edit = editOf(key);
    if (edit == Edit::Break || edit == Edit::Ignore || edit == Edit::Refuse) {
        return false;
    }
    if (key.code == 0) {
        return true;  // an editing key without a character code
    }
    constexpr std::array controls{code::enter, code::backspace, code::esc, code::tab};
    for (const uint8_t control : controls) {
        if (key.code == control) {
            return true;
        }
    }
    // The code is unsigned, so the upper half of the character set passes too: 130 is admitted
    // here, 7 and 127 are not.
    return key.code >= ' ' && key.code != del;
}

}  // namespace

const SeatRule& ruleOf(const KeyGate& gate, KeySeat seat) {
    switch (seat) {
        case KeySeat::Guest:
            return gate.guest;
        case KeySeat::Computer:
            return gate.computer;
        case KeySeat::Keyboard:
            break;
    }
    return gate.keyboard;
}

bool admits(const KeyGate& gate, Key key) {
    const SeatRule& rule = ruleOf(gate, key.seat);
    switch (rule.admits) {
        case Admits::Nothing:
            return false;
        case Admits::Anything:
            return true;
        case Admits::AllBut:
            return !listed(rule.keys, key);
        case Admits::Only:
            return listed(rule.keys, key);
        case Admits::LineKeys:
            return typesALine(key);
    }
    return false;
}

bool endsKeyDownWaits(const KeyGate& gate, KeySeat seat) {
    const Admits admits = ruleOf(gate, seat).admits;
    return admits == Admits::Anything || admits == Admits::AllBut;
}

// Totals compare only under one gate: with 5 presses by the keyboard and 3 by the guest, opening
// the gate to the guest lifts the total from 5 to 8 without a press.
uint64_t countedKeyDowns(const KeyGate& gate, const KeyQueue& keys) {
    uint64_t counted = 0;
    for (const KeySeat seat : {KeySeat::Keyboard, KeySeat::Guest, KeySeat::Computer}) {
        if (endsKeyDownWaits(gate, seat)) {
            counted += keys.keyDownsOf(seat);
        }
    }
    return counted;
}

}  // namespace zk
