/*
 * Works on a Console as a grid of cells in pages, with a cursor counted from 1 and colours for
 * what is printed next. A mode change sets width, height and pages together, and the other
 * routines measure against those. Characters reach the grid through printChar and printChars; the
 * code here decides where an item breaks the line and what follows it. Direct changes to page 0 or
 * to a display-wide setting raise pageChanged. Arguments that can be refused are checked before
 * anything is stored, so a refused call leaves the console as it was.
 */
#include "console/text_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cursor.h"

namespace zk {

namespace {

struct ModeShape {
    int16_t width;
    int16_t height;
    std::size_t pageCount;
};

ModeShape shapeOf(ScreenMode mode) {
    switch (mode) {
        case ScreenMode::GameMode:
            // The second page lets a bout keep a clean copy of its screen, which the frame loop
            // copies back to page 0.
            return {40, 25, 2};
        case ScreenMode::HelpMode:
            return {80, 30, 1};
        case ScreenMode::Startup:
            break;
    }
    return {80, 25, 1};
}

std::vector<std::vector<Cell>> blankPages(ModeShape shape) {
    const auto cells =
        static_cast<std::size_t>(shape.width) * static_cast<std::size_t>(shape.height);
    return std::vector<std::vector<Cell>>(shape.pageCount, std::vector<Cell>(cells));
}

[[noreturn]] void illegalFunctionCall() {
    throw RuntimeError(5);
}

bool isColor(int16_t value) {
    return value >= 0 && value <= 15;
}

// Moves to the next 14-column zone, or ends the line when no whole zone is left on the row.
void nextZone(Console& console) {
    const int c0 = console.column - 1;
    const int spaces = 14 - c0 % 14;
    // The zone must fit whole after the padding. At width 40, column 10 has c0 = 9 and 5 spaces,
    // and 19 <= 31 leads to column 15; from column 15, 28 <= 26 fails and the line ends.
    if (spaces + 14 <= console.width - c0) {
        for (int i = 0; i < spaces; ++i) {
            printChar(console, ' ');
        }
    } else if (c0 > 0) {
        endLine(console);
    }
}

}  // namespace

void setScreenMode(Console& console, ScreenMode mode) {
    // Asking for the current mode keeps the text, colours and cursor; it does not clear the
    // screen.
    if (mode == console.mode) {
        return;
    }
    if (mode == ScreenMode::Startup || !console.platform.supportsMode(mode)) {
        illegalFunctionCall();
    }
    const ModeShape shape = shapeOf(mode);
    console.mode = mode;
    console.width = shape.width;
    console.height = shape.height;
    console.pages = blankPages(shape);
    console.background = 0;
    console.textColor = mode == ScreenMode::HelpMode ? 1 : 15;
    console.row = 1;
    console.column = 1;
    console.editMark.reset();
    console.reach = {};  // the next screen gives its own
    console.pageChanged = true;
}

void setScreenReach(Console& console, ScreenReach reach) {
    if (reach != console.reach) {
        console.reach = reach;
        console.pageChanged = true;  // what the display needs changed, if nothing else did
    }
}

void clearScreen(Console& console) {
    // Only page 0 is blanked; a copy on another page and the colours stay.
    std::fill(console.pages[0].begin(), console.pages[0].end(), Cell{});
    console.row = 1;
    console.column = 1;
    console.pageChanged = true;
}

void locate(Console& console, std::optional<int16_t> row, std::optional<int16_t> column) {
    // Both values are tested before either is stored, so a bad column cannot leave the row moved.
    if (row && (*row < 1 || *row > 255 || *row > console.height)) {
        illegalFunctionCall();
    }
    if (column && (*column < 1 || *column > 255 || *column > console.width)) {
        illegalFunctionCall();
    }
    // A left-out value is kept unchecked, the pending column included.
    if (row) {
        console.row = *row;
    }
    if (column) {
        console.column = *column;
    }
}

void setColor(Console& console, int16_t text, std::optional<int16_t> background) {
    if (console.mode == ScreenMode::HelpMode || !isColor(text) ||
        (background && !isColor(*background))) {
        illegalFunctionCall();
    }
    console.textColor = static_cast<uint8_t>(text);
    // The background is one setting for the whole display, so it recolours what is shown.
    if (background && static_cast<uint8_t>(*background) != console.background) {
        console.background = static_cast<uint8_t>(*background);
        console.pageChanged = true;
    }
}

void printItem(Console& console, std::string_view text, Separator separator) {
    const int x = console.column;
    const int room = console.width - x + 1;
    // An item that does not fit starts on a fresh line instead of being split: at column 36 of 40
    // the room is 5, so 6 characters move down. At column 1 a new line would gain nothing, so
    // longer text is printed from there.
    if (static_cast<int>(text.size()) > room && x > 1) {
        endLine(console);
    }
    printChars(console, text);
    switch (separator) {
        case Separator::Newline:
            endLine(console);
            break;
        case Separator::Semicolon:
            break;
        case Separator::Comma:
            nextZone(console);
            break;
    }
}

void printItem(Console& console, int16_t value, Separator separator) {
    // The sign place and the trailing space belong to the item and count towards its fit: 5
    // becomes " 5 " and -5 becomes "-5 ". Negating as int keeps -32768 in range.
    const int v = value;
    std::string text = v < 0 ? "-" : " ";
    text += std::to_string(v < 0 ? -v : v);
    text += ' ';
    printItem(console, text, separator);
}

void printLine(Console& console, std::string_view text) {
    printItem(console, text, Separator::Newline);
}

void printLines(Console& console, std::initializer_list<std::string_view> texts) {
    for (std::string_view text : texts) {
        printLine(console, text);
    }
}

void tabTo(Console& console, int16_t n) {
    // Targets wrap at the width and anything below 1 counts as 1: at width 40, 45 gives column 5
    // and 40 stays 40.
    const int target = (std::max<int>(n, 1) - 1) % console.width + 1;
    if (console.column > target) {
        endLine(console);
    }
    while (console.column < target) {
        printChar(console, ' ');
    }
}

void copyPage(Console& console, int16_t source, int16_t destination) {
    const auto count = static_cast<int>(console.pages.size());
    if (source < 0 || source >= count || destination < 0 || destination >= count) {
        illegalFunctionCall();
    }
    if (source == destination) {
        return;
    }
    console.pages[static_cast<std::size_t>(destination)] =
        console.pages[static_cast<std::size_t>(source)];
    // Page 0 is the one displayed, so copies to other pages need no redraw.
    if (destination == 0) {
        console.pageChanged = true;
    }
}

}  // namespace zk
