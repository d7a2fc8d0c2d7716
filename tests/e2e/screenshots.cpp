// Plays the real game in a pseudo-terminal and writes five of its screens as SVG pictures:
// the title, the help screen, a DA JUE beam, a QUAN hit and the result screen.
//
//   screenshots GAME OUTPUT_DIRECTORY
//
// Each picture shows the grid as the PC showed it: cells of 8 x 16 pixels (the 40-column
// screens twice as wide), the VGA palette, the game's glyphs, and a border in the screen's
// background colour.

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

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

constexpr std::array<const char*, 16> vgaPalette{
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

struct Grid {
    int rows;
    int columns;
};
constexpr Grid gameGrid{25, 40};
constexpr Grid helpGrid{30, 80};

std::string escapeXml(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The share of the foreground that block and shade characters cover, drawn as rectangles so
// that no font leaves gaps between them; 0 for any other glyph.
struct Block {
    double left, top, width, height, opacity;
};
bool blockOf(const std::string& glyph, Block& block) {
    if (glyph == "█") {
        block = {0, 0, 1, 1, 1};
    } else if (glyph == "▀") {
        block = {0, 0, 1, 0.5, 1};
    } else if (glyph == "▄") {
        block = {0, 0.5, 1, 0.5, 1};
    } else if (glyph == "▌") {
        block = {0, 0, 0.5, 1, 1};
    } else if (glyph == "▐") {
        block = {0.5, 0, 0.5, 1, 1};
    } else if (glyph == "░") {
        block = {0, 0, 1, 1, 0.25};
    } else if (glyph == "▒") {
        block = {0, 0, 1, 1, 0.5};
    } else if (glyph == "▓") {
        block = {0, 0, 1, 1, 0.75};
    } else {
        return false;
    }
    return true;
}

// The grid of the terminal as the renderer places it: centred, or from the top-left corner.
std::string screenSvg(const VirtualTerminal& vt, Grid grid) {
    const int top = (vt.rows() - grid.rows) / 2;
    const int left = (vt.columns() - grid.columns) / 2;
    const int scale = grid.columns == 40 ? 2 : 1;  // the 40-column mode doubles each pixel's width
    const int pictureWidth = grid.columns * cellWidth * scale + 2 * border;
    const int pictureHeight = grid.rows * cellHeight + 2 * border;
    auto colour = [](int index, int fallback) {
        return vgaPalette[static_cast<std::size_t>(index < 0 ? fallback : index)];
    };
    const std::string screenBackground = colour(vt.backgroundAt(top, left), 0);

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" xml:space=\"preserve\" width=\"" +
           std::to_string(pictureWidth) + "\" height=\"" + std::to_string(pictureHeight) +
           "\" viewBox=\"0 0 " + std::to_string(pictureWidth) + " " +
           std::to_string(pictureHeight) + "\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"" + screenBackground + "\"/>\n";
    svg += "<g transform=\"translate(" + std::to_string(border) + " " + std::to_string(border) +
           ") scale(" + std::to_string(scale) + " 1)\" font-family=\"'DejaVu Sans Mono', " +
           "'Liberation Mono', monospace\" font-size=\"13\">\n";
    for (int r = 0; r < grid.rows; ++r) {
        const int y = r * cellHeight;
        for (int c = 0; c < grid.columns; ++c) {
            const std::string background = colour(vt.backgroundAt(top + r, left + c), 0);
            const std::string foreground = colour(vt.foregroundAt(top + r, left + c), 7);
            if (background != screenBackground) {
                svg += "<rect x=\"" + std::to_string(c * cellWidth) + "\" y=\"" +
                       std::to_string(y) + "\" width=\"8\" height=\"16\" fill=\"" + background +
                       "\"/>\n";
            }
            Block b{};
            if (blockOf(vt.glyphAt(top + r, left + c), b)) {
                svg += "<rect x=\"" + std::to_string(c * cellWidth + b.left * cellWidth) +
                       "\" y=\"" + std::to_string(y + b.top * cellHeight) + "\" width=\"" +
                       std::to_string(b.width * cellWidth) + "\" height=\"" +
                       std::to_string(b.height * cellHeight) + "\" fill=\"" + foreground +
                       "\" fill-opacity=\"" + std::to_string(b.opacity) + "\"/>\n";
            }
        }
        // One text line per row, a run of one colour per tspan, each glyph at its own cell;
        // blocks are drawn above and stand as blanks here, so the row still reads as text.
        // A blank is a no-break space: viewers would fold runs of spaces into one.
        svg += "<text y=\"" + std::to_string(y + 12) + "\">";
        std::string run;
        std::string runColour;
        std::string positions;
        auto flush = [&] {
            if (!run.empty()) {
                svg += "<tspan x=\"" + positions + "\" fill=\"" + runColour + "\">" +
                       escapeXml(run) + "</tspan>";
            }
            run.clear();
            positions.clear();
        };
        for (int c = 0; c < grid.columns; ++c) {
            std::string glyph = vt.glyphAt(top + r, left + c);
            Block unused{};
            if (blockOf(glyph, unused)) {
                glyph = " ";
            }
            const std::string fg = colour(vt.foregroundAt(top + r, left + c), 7);
            if (fg != runColour && glyph != " ") {
                flush();
                runColour = fg;
            }
            if (runColour.empty()) {
                runColour = fg;
            }
            positions += (positions.empty() ? "" : " ") + std::to_string(c * cellWidth);
            run += glyph == " " ? "\u00a0" : glyph;  // kept where it stands, unlike a space
        }
        flush();
        svg += "</text>\n";
    }
    svg += "</g>\n</svg>\n";
    return svg;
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

void save(const std::filesystem::path& directory, const std::string& name, const PtySession& game,
          Grid grid) {
    std::ofstream(directory / name, std::ios::binary) << screenSvg(game.screen(), grid);
    std::printf("%s\n", (directory / name).c_str());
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

void play(const std::string& gamePath, const std::filesystem::path& out) {
    const ScratchDirectory scratch("screenshots");
    std::ofstream(scratch.path() / "KO.ZKF", std::ios::binary) << knockOutFile();

    PtySession game(gamePath, {.rows = terminalRows,
                               .columns = terminalColumns,
                               .environment = {{"COLORTERM", "truecolor"}},
                               .workingDirectory = scratch.path().string()});
    const VirtualTerminal& vt = game.screen();
    waitText(game, "GAME  START...");
    save(out, "title.svg", game, gameGrid);

    waitText(game, "GAME MENU");
    game.send("3");
    waitText(game, "PRESS ANY KEYS TO RETURN.");
    game.pump(200ms);
    save(out, "help.svg", game, helpGrid);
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
    save(out, "da-jue.svg", game, gameGrid);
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
    save(out, "quan.svg", game, gameGrid);

    // A saved game loaded from the pause menu ends the bout: the result screen.
    game.pump(1s);
    game.send("p");
    waitText(game, "7.EXIT");
    game.send("4");
    waitText(game, "FILE NAME:");
    game.send("ko\r");
    waitText(game, "4.EXIT");
    game.pump(300ms);
    save(out, "result.svg", game, gameGrid);

    game.send("4");
    waitText(game, "GAME  EXIT");
    game.waitForExit(30s);
}

}  // namespace
}  // namespace zk::e2e

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshots GAME OUTPUT_DIRECTORY\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[2]);
        // The game starts in a scratch directory: a path relative to here would not find it.
        zk::e2e::play(std::filesystem::absolute(argv[1]).string(), argv[2]);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "screenshots: %s\n", failure.what());
        return 1;
    }
    return 0;
}
