/*
 * Brings a game to a known state and turns what it shows into text that tests can compare. The
 * constructor prepares console, names and clock, and setUpBout then puts the match in mid-bout;
 * both present the result and clear the recorded images, so a test's own frames come first.
 * Console pages and recorded images go through the same rowsDump.
 */
#include "bout_fixture.h"

#include "console/text_screen.h"
#include "fight/bout_screen.h"
#include "support/screen_dump.h"

namespace zk {

BoutGame::BoutGame(PauseMenuRoutine& pauseMenu) : game(console, pauseMenu) {
    setScreenMode(console, ScreenMode::GameMode);
    setColor(console, 1, 7);
    game.match.fighters[0].name = "AL";
    game.match.fighters[1].name = "BO";
    game.match.speedFactor = 1.0f;
    platform.setTimeOfDay(12, 0, 0, 0);
    presentIfChanged(console);
    platform.shown.clear();
}

std::string rowsDump(const std::vector<Cell>& cells, int width, int first, int last) {
    std::string text = "\n";
    for (int row = first; row <= last; ++row) {
        std::string line;
        std::size_t kept = 0;
        for (int column = 1; column <= width; ++column) {
            // Rows and columns count from 1, cells from 0: at width 40, row 4 column 1 is index
            // 120.
            const Cell& cell = cells[static_cast<std::size_t>((row - 1) * width + column - 1)];
            line += cell.blank ? std::string(" ") : cp437ToUtf8(cell.ch);
            if (!cell.blank && cell.ch != ' ') {
                // Counted in bytes, not columns, because a glyph may take several bytes in UTF-8.
                kept = line.size();
            }
        }
        line.resize(kept);
        text += (row < 10 ? "0" : "") + std::to_string(row) + "|" + line + "\n";
    }
    return text;
}

std::string rowsDump(const Console& console, int first, int last) {
    return rowsDump(console.pages[0], console.width, first, last);
}

std::string framesDump(const RecordingPlatform& platform, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < platform.shown.size(); ++i) {
        const PresentedImage& image = platform.shown[i];
        // Numbered relative to `from`: with from = 3, shown[3] is "frame 1".
        text += "frame " + std::to_string(i + 1 - from) + ":\n";
        // substr(1) drops the dump's leading newline, which would leave an empty line under the
        // heading.
        text += rowsDump(image.cells, image.width, 4, 7).substr(1);
        text += rowsDump(image.cells, image.width, 12, 19).substr(1);
    }
    return "\n" + text;
}

void setUpBout(BoutGame& t, int16_t column1, int16_t column2) {
    Match& match = t.game.match;
    match.kills = 1;
    for (Fighter& fighter : match.fighters) {
        fighter.hp = 300;
        fighter.ep = 100;
        fighter.action = Action::None;
        fighter.frameCounter = 0;
    }
    match.fighters[0].column = column1;
    match.fighters[1].column = column2;
    drawBoutScreen(t.game);
    presentIfChanged(t.console);
    t.platform.shown.clear();
}

}  // namespace zk
