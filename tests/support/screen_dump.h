#pragma once

// Snapshots of a page for golden screen tests.
//
// screenDump gives the rows as UTF-8 glyphs, colorDump the text colour of every cell; both
// start with a newline so that the expected screen reads as a raw string literal of rows:
//
//   EXPECT_EQ(screenDump(console), R"(
//  KILLS: 1
// ====
// )");
//
// Rules for both: every row has its trailing blanks removed and blank rows at the bottom are
// left out, each row ends with a newline. In colour rows a cell is a hex digit of its text
// colour, or '.' when it shows only the background (a blank cell or a printed space).

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/scripted_platform.h"

namespace zk {

// Rows of code page 437 bytes, blank cells as spaces, trailing spaces removed; all H rows.
std::vector<std::string> textRows(const Console& console, int page = 0);
// Rows of colour digits as described above, trailing '.' removed; all H rows.
std::vector<std::string> colorRows(const Console& console, int page = 0);

std::string screenDump(const Console& console, int page = 0);
std::string screenDump(const PresentedImage& image);
// Starts with a line "background N" (the one background of the display).
std::string colorDump(const Console& console, int page = 0);

// "\n" + each row + "\n", blank rows at the bottom left out.
std::string joinRows(const std::vector<std::string>& rows);

std::string cp437ToUtf8(uint8_t code);

// Everything a console holds, for comparing before and after an operation.
struct ConsoleState {
    ScreenMode mode;
    int16_t width;
    int16_t height;
    int16_t row;
    int16_t column;
    uint8_t textColor;
    uint8_t background;
    std::vector<std::vector<Cell>> pages;
    std::optional<EditMark> editMark;
    bool pageChanged;
    uint32_t randomState;

    friend bool operator==(const ConsoleState&, const ConsoleState&) = default;
};

ConsoleState stateOf(const Console& console);

}  // namespace zk
