#include "console/terminal/renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "e2e/virtual_terminal.h"

namespace zk {
namespace {

// A page made of rows of text (' ' blank) and rows of hex colour digits (anything else: 15).
struct Page {
    int16_t width = 0;
    int16_t height = 0;
    std::vector<Cell> cells;
    uint8_t background = 0;
    std::optional<EditMark> mark;

    DisplayImage image() const {
        return {ScreenMode::GameMode, width, height, &cells, background, mark};
    }
};

Page page(int16_t width, std::vector<std::string> rows, std::vector<std::string> colors = {},
          uint8_t background = 0) {
    Page p;
    p.width = width;
    p.height = static_cast<int16_t>(rows.size());
    p.background = background;
    p.cells.resize(static_cast<std::size_t>(p.width * p.height));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const char digit = r < colors.size() && c < colors[r].size() ? colors[r][c] : '.';
            const auto hex = std::string_view("0123456789abcdef").find(digit);
            const auto color = static_cast<uint8_t>(hex == std::string_view::npos ? 15 : hex);
            if (rows[r][c] != ' ') {
                p.cells[r * static_cast<std::size_t>(width) + c] =
                    Cell{static_cast<uint8_t>(rows[r][c]), color, false};
            }
        }
    }
    return p;
}

constexpr std::string_view begin = "\x1b[?2026h";
constexpr std::string_view end = "\x1b[?2026l";
constexpr std::string_view clear = "\x1b[0m\x1b[2J";

std::string framed(const std::string& body) {
    return std::string(begin) + body + std::string(end);
}

struct Step {
    Page next;
    int columns;
    int rows;
    std::string expected;
};

struct RenderCase {
    const char* name;
    TerminalTraits traits;
    std::vector<Step> steps;
};

TEST(Renderer, FramesAsBytes) {
    const TerminalTraits ansi{ColorDepth::Ansi16, true};
    const Page ab = page(4, {"ab", "  "});
    // 4 x 2 in 6 x 4: the grid starts at row 2, column 2.
    const std::string abFull = framed(std::string(clear) + "\x1b[2;2H\x1b[97;40mab  \x1b[3;2H    ");
    const std::vector<RenderCase> cases = {
        {"first frame draws all, an unchanged one nothing",
         ansi,
         {{ab, 6, 4, abFull}, {ab, 6, 4, ""}}},
        {"one run per group of changed cells, colour only where it changes",
         ansi,
         {{ab, 6, 4, abFull},
          {page(4, {"aXY", " Z Q"}, {".11", ". .c"}), 6, 4,
           framed("\x1b[2;3H\x1b[34mXY\x1b[3;3H\x1b[97mZ\x1b[3;5H\x1b[91mQ")}}},
        {"a cell that becomes blank is a space in the background only",
         ansi,
         {{ab, 6, 4, abFull}, {page(4, {"a", "  "}), 6, 4, framed("\x1b[2;3H ")}}},
        {"a new background repaints every cell without clearing",
         ansi,
         {{ab, 6, 4, abFull},
          {page(4, {"ab", "  "}, {}, 7), 6, 4, framed("\x1b[2;2H\x1b[47mab  \x1b[3;2H    ")}}},
        {"a new terminal size clears and centres again",
         ansi,
         {{ab, 6, 4, abFull},
          {ab, 4, 2, framed(std::string(clear) + "\x1b[1;1H\x1b[97;40mab  \x1b[2;1H    ")}}},
        {"blank rows and columns beyond the terminal are cut off",
         ansi,
         {{page(4, {"ab", "  ", "  "}), 3, 2,
           framed(std::string(clear) + "\x1b[1;1H\x1b[97;40mab \x1b[2;1H   ")}}},
        {"too small: a notice, then everything again",
         ansi,
         {{page(4, {"ab", "  ", "c "}), 6, 2, framed(std::string(clear) + "\x1b[1;1H" + "4x3   ")},
          {page(4, {"ab", "  ", "c "}), 6, 2, ""},
          {page(4, {"ab", "  ", "c "}), 50, 3,
           framed(std::string(clear) + "\x1b[1;24H\x1b[97;40mab  \x1b[2;24H    \x1b[3;24Hc   ")}}},
        {"the edit mark over its cell",
         ansi,
         {{ab, 6, 4, abFull},
          {[] {
               Page p = page(4, {"ab", "  "});
               p.mark = EditMark{1, 2, false, 4};
               return p;
           }(),
           6, 4, framed("\x1b[2;3H\x1b[31m\xe2\x96\x88")},
          {[] {
               Page p = page(4, {"ab", "  "});
               p.mark = EditMark{2, 1, true, 4};
               return p;
           }(),
           6, 4, framed("\x1b[2;3H\x1b[97mb\x1b[3;2H\x1b[31m\xe2\x96\x84")}}},
        {"256 colours",
         {ColorDepth::Palette256, true},
         {{page(2, {"a6"}, {"67"}, 1), 2, 1,
           framed(std::string(clear) + "\x1b[1;1H\x1b[38;5;130;48;5;19ma\x1b[38;5;248m6")}}},
        {"24-bit colours",
         {ColorDepth::TrueColor, true},
         {{page(2, {"a"}, {"6"}, 9), 2, 1,
           framed(std::string(clear) + "\x1b[1;1H\x1b[38;2;170;85;0;48;2;85;85;255ma ")}}},
        {"no colour, ascii look-alikes",
         {ColorDepth::None, false},
         {{page(3, {"\x01\x02\xdb"}, {"123"}, 4), 3, 1,
           framed(std::string(clear) + "\x1b[1;1HO@#")}}},
    };
    for (const RenderCase& c : cases) {
        ShownScreen shown;
        int step = 0;
        for (const Step& s : c.steps) {
            EXPECT_EQ(renderFrame(shown, s.next.image(), s.columns, s.rows, c.traits), s.expected)
                << c.name << ", step " << step;
            ++step;
        }
    }
}

// Frames of random changes through a real terminal emulator: after each one the terminal
// shows exactly the page, at every colour depth.
TEST(Renderer, TerminalShowsEveryFrame) {
    for (const ColorDepth depth :
         {ColorDepth::Ansi16, ColorDepth::Palette256, ColorDepth::TrueColor}) {
        std::mt19937 random(7);
        e2e::VirtualTerminal vt(25, 50);
        ShownScreen shown;
        Page p = page(40, std::vector<std::string>(25, ""), {}, 7);
        for (int frame = 0; frame < 60; ++frame) {
            for (int n = 0; n < 30; ++n) {
                Cell& cell = p.cells[random() % p.cells.size()];
                const auto pick = random() % 4;
                cell = pick == 0 ? Cell{}
                                 : Cell{static_cast<uint8_t>(1 + random() % 254),
                                        static_cast<uint8_t>(random() % 16), false};
            }
            if (frame % 20 == 19) {
                p.background = static_cast<uint8_t>(random() % 8);
            }
            vt.feed(renderFrame(shown, p.image(), 50, 25, {depth, true}));
            for (int r = 0; r < 25; ++r) {
                for (int c = 0; c < 40; ++c) {
                    const ShownCell want = shownCellOf(p.image(), r, c);
                    const std::string glyph = vt.glyphAt(r, c + 5);
                    ASSERT_EQ(vt.backgroundAt(r, c + 5), p.background)
                        << "frame " << frame << " at " << r << "," << c;
                    if (want.ch == ' ') {
                        ASSERT_EQ(glyph, " ") << "frame " << frame << " at " << r << "," << c;
                    } else {
                        ASSERT_EQ(vt.foregroundAt(r, c + 5), want.color)
                            << "frame " << frame << " at " << r << "," << c;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace zk
