/*
 * Turns a key into one Edit by table lookup, without touching any state. A key with a character
 * code is looked up in codeEdits and otherwise typed. A key with code 0 goes by its scan code
 * through scanEdits, and one not found there is ignored or refused.
 */
#include "console/line_edits.h"

#include <array>
#include <optional>

#include "console/key_codes.h"

namespace zk {

namespace {

struct KeyEdit {
    uint8_t key;  // a character code or a scan code, by the table
    Edit edit;
};

// Keeps the low five bits, as Ctrl does to a letter: 'U' (85) gives 21, and a backslash (92) gives
// 28.
constexpr uint8_t ctrl(char letter) {
    return static_cast<uint8_t>(letter & 0x1F);
}

constexpr std::array codeEdits{
    KeyEdit{code::ctrlC, Edit::Break},
    KeyEdit{code::backspace, Edit::Backspace},
    KeyEdit{code::tab, Edit::Tab},
    KeyEdit{code::enter, Edit::Enter},
    KeyEdit{code::esc, Edit::Erase},
    KeyEdit{ctrl('U'), Edit::Erase},
    KeyEdit{ctrl('B'), Edit::WordLeft},
    KeyEdit{ctrl('F'), Edit::WordRight},
    KeyEdit{ctrl('K'), Edit::Home},
    KeyEdit{ctrl('N'), Edit::End},
    KeyEdit{ctrl('E'), Edit::DeleteToEnd},
    KeyEdit{ctrl('R'), Edit::ToggleInsert},
    KeyEdit{ctrl('\\'), Edit::Right},
    KeyEdit{ctrl(']'), Edit::Left},
    // The control codes that must never get into a line: the screen cannot show them.
    KeyEdit{ctrl('G'), Edit::Refuse},
    KeyEdit{ctrl('J'), Edit::Refuse},
    KeyEdit{ctrl('L'), Edit::Refuse},
    KeyEdit{ctrl('^'), Edit::Refuse},
    KeyEdit{ctrl('_'), Edit::Refuse},
};

constexpr std::array scanEdits{
    KeyEdit{scan::ctrlBreak, Edit::Break},
    KeyEdit{scan::left, Edit::Left},
    KeyEdit{scan::right, Edit::Right},
    KeyEdit{scan::home, Edit::Home},
    KeyEdit{scan::end, Edit::End},
    KeyEdit{scan::ctrlLeft, Edit::WordLeft},
    KeyEdit{scan::ctrlRight, Edit::WordRight},
    KeyEdit{scan::ctrlEnd, Edit::DeleteToEnd},
    KeyEdit{scan::ins, Edit::ToggleInsert},
    KeyEdit{scan::del, Edit::Delete},
};

template <std::size_t N>
std::optional<Edit> lookUp(const std::array<KeyEdit, N>& table, uint8_t key) {
    for (const KeyEdit& entry : table) {
        if (entry.key == key) {
            return entry.edit;
        }
    }
    return std::nullopt;
}

Edit editOfScan(uint8_t scanCode) {
    // The table comes first because Ctrl+Break has scan code 0, which isRecognisedScan rejects;
    // asked in the other order, it would be ignored.
    if (const auto edit = lookUp(scanEdits, scanCode)) {
        return *edit;
    }
    if (isFunctionKeyScan(scanCode) || !isRecognisedScan(scanCode)) {
        return Edit::Ignore;  // unknown keys are dropped like everywhere else
    }
    // What is left is known but has no use in a line, such as Up (72) or Shift+Tab (15).
    return Edit::Refuse;
}

}  // namespace

Edit editOf(Key key) {
    if (key.code != 0) {
        return lookUp(codeEdits, key.code).value_or(Edit::Type);
    }
    return editOfScan(key.scan);
}

}  // namespace zk
