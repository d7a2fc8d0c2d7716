/*
 * Draws the two layers a bout is shown in. drawBoutScreen lays out the unchanging part on page 0
 * and saves it to page 1; drawStatusBlock then prints both fighters' numbers and bars over page 0,
 * and the frame loop's copy of page 1 wipes them after an ordinary frame. barCells sets a bar's
 * length and printRepeated prints it cell by cell. Many prints start where the one before left the
 * cursor, so their order is part of the layout.
 */
#include "fight/bout_screen.h"

#include <cmath>
#include <string>

#include "console/text_screen.h"
#include "fight/status_labels.h"

namespace zk {

namespace {

constexpr char sun = 15;
constexpr char fullBlock = static_cast<char>(219);
constexpr char mediumShade = static_cast<char>(177);

// A count below 1 prints nothing, so zero or negative HP leaves an empty bar.
void printRepeated(Console& console, char ch, float times) {
    const std::string cell(1, ch);
    for (float i = 1.0f; i <= times; i += 1.0f) {
        printItem(console, cell, Separator::Semicolon);
    }
}

// One bar from column `from`: green when it has more than 2 cells, else the low colour.
void drawBar(Console& console, int16_t from, int16_t value, int16_t lowColor, char cell) {
    tabTo(console, from);
    const float cells = barCells(value);
    // A value of 75 gives 3 cells and is green; 74 gives 2 and takes the low colour.
    setColor(console, cells > 2.0f ? 2 : lowColor);
    printRepeated(console, cell, cells);
}

void drawNumbersLine(Console& console, const char* label1, int16_t value1, const char* label2,
                     int16_t value2) {
    printItem(console, "  ", Separator::Semicolon);
    printItem(console, label1, Separator::Semicolon);
    printItem(console, value1, Separator::Comma);
    printItem(console, "          ", Separator::Semicolon);
    printItem(console, label2, Separator::Semicolon);
    printItem(console, value2, Separator::Newline);
}

}  // namespace

// The cap keeps player 2's bar on the row: 16 cells from column 25 end at column 40. Below it a
// part cell is dropped, so 399 gives 15 and 24 gives 0, an empty bar for a fighter still in the
// bout.
float barCells(int16_t value) {
    if (value >= 400) {
        return 16.0f;
    }
    return std::floor(static_cast<float>(value) / 25.0f);
}

void drawBoutScreen(Game& game) {
    Console& console = game.console;
    const Match& match = game.match;
    setScreenReach(console, boutReach);
    clearScreen(console);
    setColor(console, 1);
    printItem(console, "              KILLS ", Separator::Semicolon);
    printItem(console, match.kills, Separator::Semicolon);
    printItem(console, std::string(40, '-'), Separator::Newline);
    tabTo(console, 10);
    printItem(console, match.fighters[0].name, Separator::Semicolon);
    printItem(console, "       VS      ", Separator::Semicolon);
    printItem(console, match.fighters[1].name, Separator::Newline);
    locate(console, 10, 1);
    printItem(console, std::string(40, '='), Separator::Newline);
    printRepeated(console, sun, 40.0f);
    locate(console, 20, 1);
    printItem(console, std::string(40, '='), Separator::Newline);
    locate(console, 22, 1);
    printItem(console, std::string(40, '='), Separator::Newline);
    setColor(console, 4);
    printItem(console, "  Press 'P' to pause, and to see Menu.", Separator::Newline);
    // Has to come last: whatever is drawn on page 0 after this copy is lost at the first restore.
    copyPage(console, 0, 1);
}

void drawStatusBlock(Game& game) {
    Console& console = game.console;
    const Fighter& p1 = game.match.fighters[0];
    const Fighter& p2 = game.match.fighters[1];
    locate(console, 4);
    setColor(console, 1);
    drawNumbersLine(console, hitPointsLabel, p1.hp, hitPointsLabel, p2.hp);
    drawBar(console, 3, p1.hp, 4, fullBlock);
    drawBar(console, 25, p2.hp, 4, fullBlock);
    printItem(console, "", Separator::Newline);
    setColor(console, 1, 7);
    drawNumbersLine(console, energyLabel, p1.ep, energyLabel, p2.ep);
    drawBar(console, 3, p1.ep, 14, mediumShade);
    drawBar(console, 25, p2.ep, 14, mediumShade);
    setColor(console, 1);
}

}  // namespace zk
