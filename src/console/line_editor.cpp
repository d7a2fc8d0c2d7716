/*
 * Applies edits to a line held as a string and echoes them to page 0. An edit changes line and
 * pos, then redraw repaints from the first changed position and extends places, so that places has
 * an entry for every position from 0 to line.size(). The edits do not keep the cursor in step: the
 * caller runs placeCursor after them, then showMark, which takes its cell from the cursor.
 */
#include "console/line_editor.h"

#include "console/cursor.h"

namespace zk {

namespace {

constexpr std::size_t maxLineLength = 255;

bool isWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

// Two passes: with "ab  cd" and pos 4, the first steps back over the blanks to 2, the second over
// the word to 0.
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

LineEditor::LineEditor(Console& owner) : console(owner) {
    if (console.column > console.width) {
        endLine(console);
    }
    places.push_back({console.row, console.column});
}

void LineEditor::extendPlaces(std::size_t i) {
    if (places.size() > i + 1) {
        return;
    }
    // A copy, because push_back may move the list's elements.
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
    // The text moved up with the scroll, so its places follow; row H did not move. With 25 rows, a
    // place on row 24 becomes row 23 and the new one is row 24, column 1.
    for (Place& place : places) {
        if (place.row < console.height) {
            --place.row;
        }
    }
    places.push_back({console.row, 1});
}

void LineEditor::drawAt(std::size_t i, char ch) {
    const Place at = places[i];
    if (at.row >= 1) {
        cellAt(console, at.row, at.column) =
            Cell{static_cast<uint8_t>(ch), console.textColor, false};
        console.pageChanged = true;
    }
}

void LineEditor::redraw(std::size_t from, std::size_t oldLength) {
    for (std::size_t i = from; i < line.size(); ++i) {
        drawAt(i, line[i]);
        extendPlaces(i);
    }
    for (std::size_t i = line.size(); i < oldLength; ++i) {
        drawAt(i, ' ');
    }
}

void LineEditor::placeCursor() {
    const Place at = places[pos];
    console.row = static_cast<int16_t>(at.row < 1 ? 1 : at.row);
    console.column = static_cast<int16_t>(at.column);
}

void LineEditor::showMark() {
    const EditMark mark{console.row, console.column, insert, console.textColor};
    if (console.editMark != mark) {
        console.editMark = mark;
        console.pageChanged = true;
    }
}

void LineEditor::hideMark() {
    if (console.editMark) {
        console.editMark.reset();
        console.pageChanged = true;
    }
}

bool LineEditor::typeChar(char ch) {
    // At the end of the line there is nothing to overwrite, so it grows in either mode; a full
    // line of 255 can still be overwritten.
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

void LineEditor::erase(std::size_t from, std::size_t count) {
    const std::size_t oldLength = line.size();
    line.erase(from, count);
    redraw(from, oldLength);
}

void LineEditor::backspace() {
    if (pos > 0) {
        --pos;
        erase(pos, 1);
    } else if (!line.empty()) {
        erase(0, 1);
    }
}

void LineEditor::deleteUnder() {
    if (pos < line.size()) {
        erase(pos, 1);
    }
}

void LineEditor::moveLeft() {
    if (pos > 0) {
        --pos;
    }
}

void LineEditor::moveRight() {
    if (pos < line.size()) {
        ++pos;
    } else {
        typeChar(' ');
    }
}

void LineEditor::eraseLine() {
    pos = 0;
    erase(0, line.size());
}

void LineEditor::typeTab() {
    // From pos 3 this types five spaces, from pos 8 eight; in overwrite mode they replace the
    // characters there.
    for (std::size_t n = 8 - pos % 8; n > 0 && typeChar(' '); --n) {
    }
}

}  // namespace zk
