// Plays the real game in a pseudo-terminal and writes five of its screens as PNG pictures:
// the title, the help screen, a DA JUE beam, a QUAN hit and the result screen.
//
//   screenshots GAME OUTPUT_DIRECTORY GLYPH_SHEET
//
// Each picture shows the grid as the PC showed it and as the browser page draws it: cells of
// 8 x 16 pixels from the glyph sheet (the 40-column screens twice as wide), the VGA palette,
// and a border in the screen's background colour.

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "console/pc_screen.h"
#include "e2e/glyph_picture.h"
#include "e2e/pty_session.h"
#include "support/scratch_directory.h"

namespace zk::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int terminalRows = 30;  // the help screen's 80 x 30, in which the grid is centred
constexpr int terminalColumns = 80;
constexpr int cellWidth = 8;
constexpr int cellHeight = 16;
constexpr int border = 16;

// The PC text palette, as the terminal and the page show it.
Rgb pcColour(int index) {
    const PcRgb& c = pcColorsRgb.at(static_cast<std::size_t>(index));
    return {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b)};
}

struct Grid {
    int rows;
    int columns;
};
constexpr Grid gameGrid{25, 40};
constexpr Grid helpGrid{30, 80};

// The code page 437 code of a glyph the terminal shows, by the game's own table.
uint8_t codeOf(const std::string& glyph) {
    static const std::map<std::string, uint8_t> codes = [] {
        std::map<std::string, uint8_t> m;
        for (int code = 255; code >= 1; --code) {
            m[std::string(pcGlyphsUnicode[static_cast<std::size_t>(code)])] =
                static_cast<uint8_t>(code);
        }
        m[" "] = 32;
        return m;
    }();
    const auto found = codes.find(glyph);
    return found == codes.end() ? uint8_t{'?'} : found->second;
}

// The grid of the terminal as the renderer places it (centred), each cell drawn from the
// glyph sheet in its colours, with a border in the screen's background colour.
Picture screenPicture(const VirtualTerminal& vt, Grid grid, const GlyphSheet& sheet) {
    const int top = (vt.rows() - grid.rows) / 2;
    const int left = (vt.columns() - grid.columns) / 2;
    const int scale = grid.columns == 40 ? 2 : 1;  // the 40-column mode doubles each pixel's width
    auto colour = [](int index, int fallback) { return pcColour(index < 0 ? fallback : index); };
    Picture picture(grid.columns * cellWidth * scale + 2 * border,
                    grid.rows * cellHeight + 2 * border, colour(vt.backgroundAt(top, left), 0));
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            paintGlyph(picture, sheet, border + c * cellWidth * scale, border + r * cellHeight,
                       scale, codeOf(vt.glyphAt(top + r, left + c)),
                       colour(vt.foregroundAt(top + r, left + c), 7),
                       colour(vt.backgroundAt(top + r, left + c), 0));
        }
    }
    return picture;
}

void require(bool ok, const PtySession& game, const std::string& what) {
    if (!ok) {
        throw std::runtime_error("gave up waiting for " + what + "; the screen shows:\n" +
                                 game.screenText());
    }
}

void waitText(PtySession& game, const std::string& text) {
    require(game.waitForText(text, 60s), game, "\"" + text + "\"");
}

struct Pictures {
    std::filesystem::path directory;
    GlyphSheet sheet;
};

void save(const Pictures& out, const std::string& name, const PtySession& game, Grid grid) {
    std::ofstream(out.directory / name, std::ios::binary)
        << encodePng(screenPicture(game.screen(), grid, out.sheet));
    std::printf("%s\n", (out.directory / name).c_str());
}

// A saved game in which player 2 has no HP left: loaded in a bout, the next frame is a K.O.
std::string knockOutFile() {
    std::string file(9 * 128, '\0');
    auto put = [&](int record, const std::string& bytes) {
        file.replace(static_cast<std::size_t>((record - 1) * 128), bytes.size(), bytes);
    };
    auto text = [](const std::string& s) { return std::string{char(s.size()), '\0'} + s; };
    auto integer = [](int16_t v) {
        const auto u = static_cast<uint16_t>(v);
        return std::string{static_cast<char>(u & 0xff), static_cast<char>(u >> 8)};
    };
    put(1, text("ZK2011FILE"));
    put(2, text("ALICE"));
    put(3, text("BOB"));
    int record = 4;
    for (const int16_t v :
         {int16_t{212}, int16_t{-6}, int16_t{57}, int16_t{12}, int16_t{18}, int16_t{22}}) {
        put(record++, integer(v));
    }
    return file;
}

int headRow(const PtySession&) {
    return (terminalRows - gameGrid.rows) / 2 + 15;  // the heads stand on row 16
}

// The column in the grid (1-based) of the n-th head on the fighters' row, 0 if none.
int headColumn(const VirtualTerminal& vt, int n) {
    const int top = (terminalRows - gameGrid.rows) / 2;
    const int left = (terminalColumns - gameGrid.columns) / 2;
    for (int c = 0; c < gameGrid.columns; ++c) {
        const std::string g = vt.glyphAt(top + 15, left + c);
        if ((g == "☺" || g == "☻") && n-- == 0) {
            return c + 1;
        }
    }
    return 0;
}

int beamCells(const VirtualTerminal& vt) {
    const int top = (terminalRows - gameGrid.rows) / 2;
    const int left = (terminalColumns - gameGrid.columns) / 2;
    int count = 0;
    for (int c = 0; c < gameGrid.columns; ++c) {
        count += vt.glyphAt(top + 15, left + c) == "-" ? 1 : 0;
    }
    return count;
}

void play(const std::string& gamePath, const Pictures& out) {
    const ScratchDirectory scratch("screenshots");
    std::ofstream(scratch.path() / "KO.ZKF", std::ios::binary) << knockOutFile();

    PtySession game(gamePath, {.rows = terminalRows,
                               .columns = terminalColumns,
                               .environment = {{"COLORTERM", "truecolor"}},
                               .workingDirectory = scratch.path().string()});
    const VirtualTerminal& vt = game.screen();
    waitText(game, "GAME  START...");
    save(out, "title.png", game, gameGrid);

    waitText(game, "GAME MENU");
    game.send("3");
    waitText(game, "PRESS ANY KEYS TO RETURN.");
    game.pump(200ms);
    save(out, "help.png", game, helpGrid);
    game.send(" ");

    waitText(game, "GAME MENU");
    game.send("1");
    waitText(game, "ENTER PERSON 1 NAME:");
    game.send("ALICE\r");
    waitText(game, "ENTER PERSON 2 NAME:");
    game.send("BOB\r");
    waitText(game, "(Y/N):");
    game.send("Y\r");
    waitText(game, "Press 'P'");
    game.pump(200ms);

    // Player 1's beam from column 5 towards player 2 at 30, caught half-way.
    game.send("x");
    require(game.waitFor([](const VirtualTerminal& v) { return beamCells(v) >= 12; }, 60s), game,
            "a DA JUE beam");
    save(out, "da-jue.png", game, gameGrid);
    require(game.waitFor(
                [](const VirtualTerminal& v) {
                    return beamCells(v) == 0 && headColumn(v, 1) > 0 && headColumn(v, 2) == 0;
                },
                60s),
            game, "the beam to end");

    // Player 1 walks up to player 2 and punches until a hit frame shows the hit head.
    while (headColumn(vt, 1) - headColumn(vt, 0) > 4) {
        const int before = headColumn(vt, 0);
        game.send("d");
        require(
            game.waitFor([&](const VirtualTerminal& v) { return headColumn(v, 0) != before; }, 30s),
            game, "player 1 to step");
    }
    bool hit = false;
    for (int i = 0; i < 100 && !hit; ++i) {
        game.send("s");
        hit = game.waitFor(
            [&](const VirtualTerminal& v) {
                return v.glyphAt(headRow(game),
                                 (terminalColumns - 40) / 2 + headColumn(v, 1) - 1) == "☻";
            },
            400ms);
    }
    require(hit, game, "a QUAN hit");
    save(out, "quan.png", game, gameGrid);

    // A saved game loaded from the pause menu ends the bout: the result screen.
    game.pump(1s);
    game.send("p");
    waitText(game, "7.EXIT");
    game.send("4");
    waitText(game, "FILE NAME:");
    game.send("ko\r");
    waitText(game, "4.EXIT");
    game.pump(300ms);
    save(out, "result.png", game, gameGrid);

    game.send("4");
    waitText(game, "GAME  EXIT");
    game.waitForExit(30s);
}

}  // namespace
}  // namespace zk::e2e

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: screenshots GAME OUTPUT_DIRECTORY GLYPH_SHEET\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[2]);
        const zk::e2e::Pictures out{argv[2], zk::e2e::readGlyphSheet(argv[3])};
        // The game starts in a scratch directory: a path relative to here would not find it.
        zk::e2e::play(std::filesystem::absolute(argv[1]).string(), out);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "screenshots: %s\n", failure.what());
        return 1;
    }
    return 0;
}
