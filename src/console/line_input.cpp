#include <vector>

#include "console/console.h"
#include "console/cursor.h"
#include "console/key_codes.h"
#include "console/key_wait.h"
#include "console/line_value.h"

namespace zk {

namespace {

constexpr std::size_t maxLineLength = 255;

enum class Edit : uint8_t {
    Type,
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    WordLeft,
    WordRight,
    DeleteToEnd,
    Erase,
    Tab,
    ToggleInsert,
    Enter,
    Break,
    Ignore,
    Refuse,
};

Edit editOf(Key key) {
    if (key.code != 0) {
        switch (key.code) {
            case code::ctrlC:
                return Edit::Break;
            case code::backspace:
                return Edit::Backspace;
            case code::tab:
                return Edit::Tab;
            case code::enter:
                return Edit::Enter;
            case code::esc:
            case 21:  // Ctrl+U
                return Edit::Erase;
            case 2:  // Ctrl+B
                return Edit::WordLeft;
            case 6:  // Ctrl+F
                return Edit::WordRight;
            case 11:  // Ctrl+K
                return Edit::Home;
            case 14:  // Ctrl+N
                return Edit::End;
            case 5:  // Ctrl+E
                return Edit::DeleteToEnd;
            case 18:  // Ctrl+R
                return Edit::ToggleInsert;
            case 28:  // Ctrl+backslash
                return Edit::Right;
            case 29:  // Ctrl+]
                return Edit::Left;
            case 7:  // the control codes that must never get into a line
            case 10:
            case 12:
            case 30:
            case 31:
                return Edit::Refuse;
            default:
                return Edit::Type;
        }
    }
    switch (key.scan) {
        case scan::ctrlBreak:
            return Edit::Break;
        case scan::left:
            return Edit::Left;
        case scan::right:
            return Edit::Right;
        case scan::home:
            return Edit::Home;
        case scan::end:
            return Edit::End;
        case scan::ctrlLeft:
            return Edit::WordLeft;
        case scan::ctrlRight:
            return Edit::WordRight;
        case scan::ctrlEnd:
            return Edit::DeleteToEnd;
        case scan::ins:
            return Edit::ToggleInsert;
        case scan::del:
            return Edit::Delete;
        default:
            break;
    }
    if (isFunctionKeyScan(key.scan) || !isRecognisedScan(key.scan)) {
        return Edit::Ignore;  // unknown keys are dropped like everywhere else
    }
    return Edit::Refuse;
}

// The moves that put the editor back into overwrite mode.
bool endsInsertMode(Edit edit) {
    switch (edit) {
        case Edit::Left:
        case Edit::Right:
        case Edit::Home:
        case Edit::End:
        case Edit::WordLeft:
        case Edit::WordRight:
        case Edit::DeleteToEnd:
        case Edit::Erase:
        case Edit::Enter:
            return true;
        default:
            return false;
    }
}

bool isWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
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

    // Returns true on Enter.
    bool apply(Edit edit, Key key) {
        if (endsInsertMode(edit)) {
            insert = false;
        }
        switch (edit) {
            case Edit::Type:
                typeChar(static_cast<char>(key.code));
                break;
            case Edit::Backspace:
                if (pos > 0) {
                    --pos;
                    erase(pos, 1);
                } else if (!line.empty()) {
                    erase(0, 1);
                }
                break;
            case Edit::Delete:
                if (pos < line.size()) {
                    erase(pos, 1);
                }
                break;
            case Edit::Left:
                if (pos > 0) {
                    --pos;
                }
                break;
            case Edit::Right:
                if (pos < line.size()) {
                    ++pos;
                } else {
                    typeChar(' ');
                }
                break;
            case Edit::Home:
                pos = 0;
                break;
            case Edit::End:
                pos = line.size();
                break;
            case Edit::WordLeft:
                while (pos > 0 && !isWordChar(line[pos - 1])) {
                    --pos;
                }
                while (pos > 0 && isWordChar(line[pos - 1])) {
                    --pos;
                }
                break;
            case Edit::WordRight:
                while (pos < line.size() && isWordChar(line[pos])) {
                    ++pos;
                }
                while (pos < line.size() && !isWordChar(line[pos])) {
                    ++pos;
                }
                break;
            case Edit::DeleteToEnd:
                erase(pos, line.size() - pos);
                break;
            case Edit::Erase:
                pos = 0;
                erase(0, line.size());
                break;
            case Edit::Tab:
                for (std::size_t n = 8 - pos % 8; n > 0 && typeChar(' '); --n) {
                }
                break;
            case Edit::ToggleInsert:
                insert = !insert;
                break;
            case Edit::Enter:
                return true;
            case Edit::Refuse:
                console.platform.bell();
                break;
            case Edit::Break:
            case Edit::Ignore:
                break;
        }
        // Whatever the key changed, the cursor goes back to the edit position.
        placeCursor();
        return false;
    }
};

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
        if (editor.apply(edit, key)) {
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
