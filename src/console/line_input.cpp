#include "console/line_input.h"

#include <array>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/cursor.h"
#include "console/keyboard.h"
#include "console/line_edits.h"
#include "console/line_value.h"

namespace zk {

namespace {

constexpr std::size_t maxLineLength = 255;

bool isWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::size_t previousWordStart(std::string_view line, std::size_t pos) {
    while (pos > 0 && !isWordChar(line[pos - 1])) {
        --pos;
    }
    while (pos > 0 && isWordChar(line[pos - 1])) {
        --pos;
    }
    return pos;
}

std::size_t nextWordStart(std::string_view line, std::size_t pos) {
    while (pos < line.size() && isWordChar(line[pos])) {
        ++pos;
    }
    while (pos < line.size() && !isWordChar(line[pos])) {
        ++pos;
    }
    return pos;
}

struct Place {
    int row;
    int column;
};

// One typed line on the screen. places[i] is the cell of line position i; the list only
// grows, so a shorter line is redrawn over the cells the longer one used.
struct LineEditor {
    Console& console;
    std::string line;
    std::size_t pos = 0;
    bool insert = false;
    std::vector<Place> places;

    explicit LineEditor(Console& owner) : console(owner) {
        if (console.column > console.width) {
            endLine(console);
        }
        places.push_back({console.row, console.column});
    }

    // The cell after position i: a character in the last column sends the cursor on to the
    // next row at once, scrolling when that row is outside the scroll region.
    void extendPlaces(std::size_t i) {
        if (places.size() > i + 1) {
            return;
        }
        const Place at = places[i];
        if (at.column < console.width) {
            places.push_back({at.row, at.column + 1});
            return;
        }
        if (at.row < console.height - 1) {
            places.push_back({at.row + 1, 1});
            return;
        }
        console.row = static_cast<int16_t>(at.row);
        endLine(console);
        for (Place& place : places) {
            if (place.row < console.height) {
                --place.row;
            }
        }
        places.push_back({console.row, 1});
    }

    void drawAt(std::size_t i, char ch) {
        const Place at = places[i];
        if (at.row >= 1) {
            cellAt(console, at.row, at.column) =
                Cell{static_cast<uint8_t>(ch), console.textColor, false};
            console.pageChanged = true;
        }
    }

    void redraw(std::size_t from, std::size_t oldLength) {
        for (std::size_t i = from; i < line.size(); ++i) {
            drawAt(i, line[i]);
            extendPlaces(i);
        }
        for (std::size_t i = line.size(); i < oldLength; ++i) {
            drawAt(i, ' ');
        }
    }

    void placeCursor() {
        const Place at = places[pos];
        console.row = static_cast<int16_t>(at.row < 1 ? 1 : at.row);
        console.column = static_cast<int16_t>(at.column);
    }

    void showMark() {
        const EditMark mark{console.row, console.column, insert, console.textColor};
        if (console.editMark != mark) {
            console.editMark = mark;
            console.pageChanged = true;
        }
    }

    void hideMark() {
        if (console.editMark) {
            console.editMark.reset();
            console.pageChanged = true;
        }
    }

    bool typeChar(char ch) {
        const bool grows = insert || pos == line.size();
        if (grows && line.size() >= maxLineLength) {
            console.platform.bell();
            return false;
        }
        const std::size_t oldLength = line.size();
        if (grows) {
            line.insert(pos, 1, ch);
        } else {
            line[pos] = ch;
        }
        ++pos;
        redraw(pos - 1, oldLength);
        return true;
    }

    void erase(std::size_t from, std::size_t count) {
        const std::size_t oldLength = line.size();
        line.erase(from, count);
        redraw(from, oldLength);
    }

    // At position 0 Backspace deletes the character under the edit position instead.
    void backspace() {
        if (pos > 0) {
            --pos;
            erase(pos, 1);
        } else if (!line.empty()) {
            erase(0, 1);
        }
    }

    void deleteUnder() {
        if (pos < line.size()) {
            erase(pos, 1);
        }
    }

    void moveLeft() {
        if (pos > 0) {
            --pos;
        }
    }

    // Right at the end of the line types a space.
    void moveRight() {
        if (pos < line.size()) {
            ++pos;
        } else {
            typeChar(' ');
        }
    }

    void eraseLine() {
        pos = 0;
        erase(0, line.size());
    }

    // Spaces up to the next multiple of 8, stopping at the first one refused.
    void typeTab() {
        for (std::size_t n = 8 - pos % 8; n > 0 && typeChar(' '); --n) {
        }
    }
};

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
static_assert(rulesInEditOrder());

const EditRule& ruleOf(Edit edit) {
    return editRules[static_cast<std::size_t>(edit)];
}

// Returns true on Enter.
bool apply(LineEditor& editor, Edit edit, Key key) {
    const EditRule& rule = ruleOf(edit);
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
    while (console.keys.pop()) {
    }
    console.editMark.reset();
    printChars(console, "*Break*");
    presentIfChanged(console);
    throw BreakRequested{};
}

std::string typeLine(Console& console) {
    LineEditor editor(console);
    for (;;) {
        editor.showMark();
        const Key key = nextKey(console);
        const Edit edit = editOf(key);
        if (edit == Edit::Break) {
            breakLine(console);
        }
        if (apply(editor, edit, key)) {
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
        endLine(console);
        printChars(console, "Redo from start");
        endLine(console);
    }
}

}  // namespace zk
