#pragma once

// The line editor's state: one typed line on the screen, where each of its positions lands,
// its echo and its edit mark. inputLine drives it with one edit a key (line_input.cpp).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace zk {

// Where the word left of pos starts, and where the next word right of pos starts (Ctrl+Left,
// Ctrl+Right); words are letters and digits.
std::size_t previousWordStart(std::string_view line, std::size_t pos);
std::size_t nextWordStart(std::string_view line, std::size_t pos);

// One typed line on the screen. places[i] is the cell of line position i; the list only
// grows, so a shorter line is redrawn over the cells the longer one used.
struct LineEditor {
    struct Place {
        int row;
        int column;
    };

    Console& console;
    std::string line;
    std::size_t pos = 0;
    bool insert = false;
    std::vector<Place> places;

    explicit LineEditor(Console& owner);

    // The cell after position i: a character in the last column sends the cursor on to the
    // next row at once, scrolling when that row is outside the scroll region.
    void extendPlaces(std::size_t i);

    // The cell of position i, unless it has scrolled off the top.
    void drawAt(std::size_t i, char ch);
    // Positions from `from` on, and blanks up to oldLength, where a longer line was.
    void redraw(std::size_t from, std::size_t oldLength);
    // The cursor to the edit position; the mark shows there while a key is awaited.
    void placeCursor();
    void showMark();
    void hideMark();

    // Types ch at the edit position, inserting or overwriting; false, with a beep, when the
    // line is full.
    bool typeChar(char ch);
    void erase(std::size_t from, std::size_t count);

    // At position 0 Backspace deletes the character under the edit position instead.
    void backspace();
    void deleteUnder();
    void moveLeft();

    // Right at the end of the line types a space.
    void moveRight();
    void eraseLine();

    // Spaces up to the next multiple of 8, stopping at the first one refused.
    void typeTab();
};

}  // namespace zk
