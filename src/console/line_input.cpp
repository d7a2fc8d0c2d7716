/*
 * Prompts for a line, lets the user edit it and repeats until parseLineValue accepts it. typeLine
 * makes a new LineEditor for each try and loops: show the mark, take a key with nextKey, map it
 * with editOf, run its rule through apply. Enter returns the text; Break leaves by throwing
 * BreakRequested, so the caller of inputLine gets no value then.
 */
#include "console/line_input.h"

#include <array>
#include <string_view>

#include "console/console.h"
#include "console/cursor.h"
#include "console/keyboard.h"
#include "console/line_editor.h"
#include "console/line_edits.h"
#include "console/line_value.h"

namespace zk {

namespace {

// What each edit does to the editor, and whether it puts the editor back into overwrite
// mode. Enter and Break end the typing before any step runs.
struct EditRule {
    Edit edit;
    bool endsInsertMode;
    void (*step)(LineEditor& editor, Key key);
};

constexpr std::array editRules{
    EditRule{Edit::Type, false,
             [](LineEditor& e, Key key) { e.typeChar(static_cast<char>(key.code)); }},
    EditRule{Edit::Backspace, false, [](LineEditor& e, Key) { e.backspace(); }},
    EditRule{Edit::Delete, false, [](LineEditor& e, Key) { e.deleteUnder(); }},
    EditRule{Edit::Left, true, [](LineEditor& e, Key) { e.moveLeft(); }},
    EditRule{Edit::Right, true, [](LineEditor& e, Key) { e.moveRight(); }},
    EditRule{Edit::Home, true, [](LineEditor& e, Key) { e.pos = 0; }},
    EditRule{Edit::End, true, [](LineEditor& e, Key) { e.pos = e.line.size(); }},
    EditRule{Edit::WordLeft, true,
             [](LineEditor& e, Key) { e.pos = previousWordStart(e.line, e.pos); }},
    EditRule{Edit::WordRight, true,
             [](LineEditor& e, Key) { e.pos = nextWordStart(e.line, e.pos); }},
    EditRule{Edit::DeleteToEnd, true,
             [](LineEditor& e, Key) { e.erase(e.pos, e.line.size() - e.pos); }},
    EditRule{Edit::Erase, true, [](LineEditor& e, Key) { e.eraseLine(); }},
    EditRule{Edit::Tab, false, [](LineEditor& e, Key) { e.typeTab(); }},
    EditRule{Edit::ToggleInsert, false, [](LineEditor& e, Key) { e.insert = !e.insert; }},
    EditRule{Edit::Enter, true, [](LineEditor&, Key) {}},
    EditRule{Edit::Break, false, [](LineEditor&, Key) {}},
    EditRule{Edit::Ignore, false, [](LineEditor&, Key) {}},
    EditRule{Edit::Refuse, false, [](LineEditor& e, Key) { e.console.platform.bell(); }},
};

// The rules are looked up by position, so every edit has its row, in the order of Edit.
constexpr bool rulesInEditOrder() {
    for (std::size_t i = 0; i < editRules.size(); ++i) {
        if (static_cast<std::size_t>(editRules[i].edit) != i) {
            return false;
        }
    }
    return editRules.size() == static_cast<std::size_t>(Edit::Refuse) + 1;
}
// A new Edit without a row, or two rows swapped, stops the build here instead of running the wrong
// step; the size test relies on Refuse being the last Edit.
static_assert(rulesInEditOrder());

const EditRule& ruleOf(Edit edit) {
    return editRules[static_cast<std::size_t>(edit)];
}

// Returns true on Enter.
bool apply(LineEditor& editor, Edit edit, Key key) {
    const EditRule& rule = ruleOf(edit);
    // Insert mode ends with a cursor move: after Ins, a letter and Left, the next letter
    // overwrites.
    if (rule.endsInsertMode) {
        editor.insert = false;
    }
    if (edit == Edit::Enter) {
        return true;
    }
    rule.step(editor, key);
    // Whatever the key changed, the cursor goes back to the edit position.
    editor.placeCursor();
    return false;
}

[[noreturn]] void breakLine(Console& console) {
    // Keys still queued behind the break are dropped, so that no later reader takes them.
    while (console.keys.pop()) {
    }
    // No pageChanged here: the printing that follows sets it.
    console.editMark.reset();
    printChars(console, "*Break*");
    presentIfChanged(console);
    throw BreakRequested{};
}

std::string typeLine(Console& console) {
    LineEditor editor(console);
    for (;;) {
        // The mark must be set before nextKey, since that presents the page and then waits.
        editor.showMark();
        const Key key = nextKey(console);
        const Edit edit = editOf(key);
        if (edit == Edit::Break) {
            breakLine(console);
        }
        if (apply(editor, edit, key)) {
            // endLine marks the page changed only when it scrolls, so hideMark has to do it for
            // the vanished mark.
            editor.hideMark();
            endLine(console);
            return editor.line;
        }
    }
}

}  // namespace

std::string inputLine(Console& console, std::string_view prompt) {
    for (;;) {
        printChars(console, prompt);
        if (auto value = parseLineValue(typeLine(console))) {
            return *value;
        }
        // typeLine has already ended the typed line, so this skips one more row before the
        // message.
        endLine(console);
        printChars(console, "Redo from start");
        endLine(console);
    }
}

}  // namespace zk
