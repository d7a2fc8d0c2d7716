/*
 * Checks the output of renderFrame in two ways: as exact bytes, and by feeding it to a terminal
 * emulator and reading the cells back. A ShownScreen passes from frame to frame, because
 * renderFrame writes the difference from what that object holds; the frames of a sequence must
 * therefore be rendered in order, and the emulator must get all of them. The byte tables pin the
 * choice of cursor moves and colour codes. The mark and notice tests pin looks and layout with
 * literal values, and the last test runs long random sequences of changes.
 */
#include "platform/terminal/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "e2e/virtual_terminal.h"
#include "platform/terminal/glyphs.h"

namespace zk {
namespace {

// A page made of rows of text (' ' blank) and rows of hex colour digits (anything else: 15).
struct Page {
    int16_t width = 0;
    int16_t height = 0;
    std::vector<Cell> cells;
    uint8_t background = 0;
    std::optional<EditMark> mark;

    // The image points into this page's cells, so the page must live until the frame is rendered.
    DisplayImage image() const {
        return {ScreenMode::GameMode, width, height, &cells, background, mark};
    }
};

// Rows may be shorter than `width`, and the missing cells stay blank; a longer row would run into
// the next one. The page is as high as the number of rows, so blank rows at the bottom have to be
// given too.
Page page(int16_t width, std::vector<std::string> rows, std::vector<std::string> colors = {},
          uint8_t background = 0) {
    Page p;
    p.width = width;
    p.height = static_cast<int16_t>(rows.size());
    p.background = background;
    p.cells.resize(static_cast<std::size_t>(p.width * p.height));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            // A missing colour row or digit falls back to '.', which is no hex digit and so gives
            // 15. That lets a case name just the colours that matter to it.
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

// Private mode 2026 is synchronized output: the terminal holds back what it shows between `begin`
// and `end`, so a half-drawn frame is not seen.
constexpr std::string_view begin = "\x1b[?2026h";
constexpr std::string_view end = "\x1b[?2026l";
// The attributes are reset before the erase, because many terminals fill erased cells with the
// current background colour.
constexpr std::string_view clear = "\x1b[0m\x1b[2J";

// Wraps the bytes of a frame that changes something. An unchanged frame is expected as an empty
// string, without even this frame around it.
std::string framed(const std::string& body) {
    return std::string(begin) + body + std::string(end);
}

// One call of renderFrame: the page, the size of the terminal at that moment and the exact bytes
// expected.
struct Step {
    Page next;
    int columns;
    int rows;
    std::string expected;
};

// The steps share one ShownScreen, so each expected string depends on the steps before it.
struct RenderCase {
    const char* name;
    TerminalTraits traits;
    std::vector<Step> steps;
};

TEST(Renderer, FramesAsBytes) {
    // The second value chooses UTF-8 over ASCII glyphs. The third, left out here, says whether the
    // terminal erases in the background colour.
    const TerminalTraits ansi{ColorDepth::Ansi16, true};
    const Page ab = page(4, {"ab", "  "});
    // 4 x 2 in 6 x 4: the grid starts at row 2, column 2.
    const std::string abFull = framed(std::string(clear) + "\x1b[2;2H\x1b[97;40mab  \n\x1b[2G    ");
    // Colour numbers have blue as 1 and red as 4, while the terminal's codes have red as 1 and
    // blue as 4: colour 1 is written as 34, colour 12 as 91, and 15 on 0 as 97;40. In the second
    // case X and Y end at terminal column 5, so a line feed and two backspaces reach column 3,
    // where Z belongs. In the case with 18 blanks the grid starts at column 6; the erase does not
    // move the cursor, so b needs a move to column 6 + 19 = 25.
    const std::vector<RenderCase> cases = {
        {"first frame draws all, an unchanged one nothing",
         ansi,
         {{ab, 6, 4, abFull}, {ab, 6, 4, ""}}},
        {"each run reached the cheapest way, colour only where it changes",
         ansi,
         {{ab, 6, 4, abFull},
          {page(4, {"aXY", " Z Q"}, {".11", ". .c"}), 6, 4,
           // down and back two; the unchanged blank between Z and Q written again
           framed("\x1b[2;3H\x1b[34mXY\n\b\b\x1b[97mZ \x1b[91mQ")}}},
        {"a cell that becomes blank is a space in the background only",
         ansi,
         {{ab, 6, 4, abFull}, {page(4, {"a", "  "}), 6, 4, framed("\x1b[2;3H ")}}},
        {"a new background repaints every cell without clearing",
         ansi,
         {{ab, 6, 4, abFull},
          {page(4, {"ab", "  "}, {}, 7), 6, 4, framed("\x1b[2;2H\x1b[47mab  \n\x1b[2G    ")}}},
        {"a new terminal size clears and centres again",
         ansi,
         {{ab, 6, 4, abFull},
          // a blank row to the terminal's right edge is erased to the end of the line
          {ab, 4, 2, framed(std::string(clear) + "\x1b[H\x1b[97;40mab  \x1b[2H\x1b[K")}}},
        {"blank rows and columns beyond the terminal are cut off",
         ansi,
         {{page(4, {"ab", "  ", "  "}), 3, 2,
           framed(std::string(clear) + "\x1b[H\x1b[97;40mab \x1b[2H   ")}}},
        {"too small: a notice, then everything again",
         ansi,
         {{page(4, {"ab", "  ", "c "}), 6, 2, framed(std::string(clear) + "\x1b[H2 x 3")},
          {page(4, {"ab", "  ", "c "}), 6, 2, ""},
          {page(4, {"ab", "  ", "c "}), 50, 3,
           framed(std::string(clear) + "\x1b[;24H\x1b[97;40mab  \n\x1b[4D    \n\x1b[4Dc   ")}}},
        {"256 colours",
         {ColorDepth::Palette256, true},
         {{page(2, {"a6"}, {"67"}, 1), 2, 1,
           framed(std::string(clear) + "\x1b[H\x1b[38;5;130;48;5;19ma\x1b[38;5;248m6")}}},
        {"24-bit colours",
         {ColorDepth::TrueColor, true},
         {{page(2, {"a"}, {"6"}, 9), 2, 1,
           framed(std::string(clear) + "\x1b[H\x1b[38;2;170;85;0;48;2;85;85;255ma ")}}},
        {"no colour, ascii look-alikes",
         {ColorDepth::None, false},
         {{page(3, {"\x01\x02\xdb"}, {"123"}, 4), 3, 1, framed(std::string(clear) + "\x1b[HO@#")}}},
        {"a run of blanks erased in the background colour, then a move past it",
         ansi,
         {{page(20, {"a                  b"}, {}, 1), 30, 1,
           framed(std::string(clear) + "\x1b[;6H\x1b[97;44ma\x1b[18X\x1b[25Gb")}}},
        {"after or across a glyph that may be two columns wide, only absolute moves",
         ansi,
         {{page(3, {"\xb1\xb1"
                    "a"}),
           3, 1,
           framed(std::string(clear) +
                  "\x1b[H\x1b[97;40m\xe2\x96\x92\x1b[;2H\xe2\x96\x92\x1b[;3Ha")},
          {page(3, {"\xb1\xb1"
                    "b"}),
           3, 1, framed("\x1b[;3Hb")},
          {page(3, {"a\xb1"
                    "c"}),
           3, 1, framed("\x1b[Ha\x1b[3Gc")}}},
        {"no erase where the terminal does not erase in the background colour",
         {ColorDepth::Ansi16, true, false},
         {{page(8, {"a      b"}, {}, 1), 8, 1,
           framed(std::string(clear) + "\x1b[H\x1b[97;44ma      b")}}},
    };
    for (const RenderCase& c : cases) {
        // Created once per case and not per step, since the later steps test what is written over
        // an earlier frame.
        ShownScreen shown;
        int step = 0;
        for (const Step& s : c.steps) {
            EXPECT_EQ(renderFrame(shown, s.next.image(), s.columns, s.rows, c.traits), s.expected)
                << c.name << ", step " << step;
            ++step;
        }
    }
}

// What a terminal emulator shows in one cell.
struct Seen {
    std::string glyph;
    int fg;  // -1: the terminal's own colour; not compared for a blank
    int bg;
    bool underline = false;
    bool reverse = false;
};

// Row and column count from 0 here, while an EditMark counts from 1.
Seen seenAt(const e2e::VirtualTerminal& vt, int row, int column) {
    return {vt.glyphAt(row, column), vt.foregroundAt(row, column), vt.backgroundAt(row, column),
            vt.underlineAt(row, column), vt.reverseAt(row, column)};
}

void expectSeen(const Seen& seen, const Seen& want, const std::string& what) {
    EXPECT_EQ(seen.glyph, want.glyph) << what;
    // A blank shows no foreground, so the renderer may leave any colour set there; the background
    // is visible and must match.
    if (want.glyph != " ") {
        EXPECT_EQ(seen.fg, want.fg) << what;
    }
    EXPECT_EQ(seen.bg, want.bg) << what;
    EXPECT_EQ(seen.underline, want.underline) << what;
    EXPECT_EQ(seen.reverse, want.reverse) << what;
}

struct LookCase {
    const char* name;
    TerminalTraits traits;
    // Yellow "A" and a blank on blue, the mark in yellow: overwrite over "A", over the blank,
    // insert over the blank, over "A"; then a red mark over the yellow "A"; then a red full
    // block cell on light grey.
    Seen overwriteA, overwriteBlank, insertBlank, insertA, redOverA, redBlock;
};

TEST(Renderer, MarkByExclusiveOrAndBlocksAsCellsOfTheirColour) {
    // The mark is combined by exclusive or with the cell's colours, where the background counts as
    // 0 and a result of 0 shows as the page's background. Yellow on yellow is 14 ^ 14 = 0, shown
    // as blue 1, while the background becomes 0 ^ 14 = 14: hence "A" in 1 on 14. The red mark
    // gives 14 ^ 4 = 10 on 4. In insert mode the mark covers the lower part of the cell: a half
    // block over a blank, an underline below a letter. Without colour, reverse video or a block
    // glyph has to show the same thing.
    const std::vector<LookCase> cases = {
        {"24-bit",
         {ColorDepth::TrueColor, true},
         {"A", 1, 14},
         {" ", 0, 14},
         {"▄", 14, 1},
         {"A", 14, 1, true},
         {"A", 10, 4},
         {" ", 0, 4}},
        {"256 colours",
         {ColorDepth::Palette256, true},
         {"A", 1, 14},
         {" ", 0, 14},
         {"▄", 14, 1},
         {"A", 14, 1, true},
         {"A", 10, 4},
         {" ", 0, 4}},
        {"16 colours",
         {ColorDepth::Ansi16, true},
         {"A", 1, 14},
         {" ", 0, 14},
         {"▄", 14, 1},
         {"A", 14, 1, true},
         {"A", 10, 4},
         {" ", 0, 4}},
        {"ascii in colour",
         {ColorDepth::Ansi16, false},
         {"A", 1, 14},
         {" ", 0, 14},
         {"_", 14, 1},
         {"A", 14, 1, true},
         {"A", 10, 4},
         {" ", 0, 4}},
        {"no colour",
         {ColorDepth::None, true},
         {"A", -1, -1, false, true},
         {"█", -1, -1},
         {"▄", -1, -1},
         {"A", -1, -1, true},
         {"A", -1, -1, false, true},
         {"█", -1, -1}},
        {"no colour, ascii",
         {ColorDepth::None, false},
         {"A", -1, -1, false, true},
         {"#", -1, -1},
         {"_", -1, -1},
         {"A", -1, -1, true},
         {"A", -1, -1, false, true},
         {"#", -1, -1}},
    };
    const Seen plainA{"A", 14, 1};
    for (const LookCase& c : cases) {
        // What the two cells look like without a mark. Without colour both values are -1, the
        // terminal's own; the 0 of the blank is a filler that expectSeen does not compare.
        const Seen unmarkedA = c.traits.depth == ColorDepth::None ? Seen{"A", -1, -1} : plainA;
        const Seen unmarkedBlank{" ", 0, c.traits.depth == ColorDepth::None ? -1 : 1};
        // `want` is the cell under the mark and `before` the same cell once the mark is gone.
        // Column 1 holds the A and column 2 the blank.
        const struct {
            const char* what;
            int column;
            bool insert;
            uint8_t color;
            Seen want;
            Seen before;
        } marks[] = {{"overwrite over A", 1, false, 14, c.overwriteA, unmarkedA},
                     {"overwrite over a blank", 2, false, 14, c.overwriteBlank, unmarkedBlank},
                     {"insert over a blank", 2, true, 14, c.insertBlank, unmarkedBlank},
                     {"insert over A", 1, true, 14, c.insertA, unmarkedA},
                     {"red overwrite over A", 1, false, 4, c.redOverA, unmarkedA}};
        for (const auto& m : marks) {
            const std::string what = std::string(c.name) + ", " + m.what;
            // A new terminal and ShownScreen for each mark, so underline or reverse video left by
            // one cannot hide a fault in the next. The three frames that follow are plain, marked
            // and plain again.
            e2e::VirtualTerminal vt(1, 2);
            ShownScreen shown;
            Page p = page(2, {"A "}, {"e"}, 1);
            vt.feed(renderFrame(shown, p.image(), 2, 1, c.traits));
            p.mark = EditMark{1, static_cast<int16_t>(m.column), m.insert, m.color};
            vt.feed(renderFrame(shown, p.image(), 2, 1, c.traits));
            expectSeen(seenAt(vt, 0, m.column - 1), m.want, what);
            p.mark.reset();  // the cell as it was, attributes and all
            vt.feed(renderFrame(shown, p.image(), 2, 1, c.traits));
            expectSeen(seenAt(vt, 0, m.column - 1), m.before, what + ", mark gone");
        }
        e2e::VirtualTerminal vt(1, 2);
        ShownScreen shown;
        // Code 219 in colour 4 is expected as a space on background 4, so no gap can show between
        // neighbouring blocks whatever the font. Without colour a space would be invisible, so
        // there the glyph itself is drawn.
        vt.feed(renderFrame(shown, page(2, {"\xdb"}, {"4"}, 7).image(), 2, 1, c.traits));
        expectSeen(seenAt(vt, 0, 0), c.redBlock, std::string(c.name) + ", full block");
    }
}

// `usedColumns` and `usedRows` give the extent of what the screen shows, which can be smaller than
// the grid. The notice must ask for this size, not for width x height.
struct NoticeCase {
    const char* screen;
    int16_t width, height;  // the grid
    int usedColumns, usedRows;
    int columns, rows;  // the terminal
    std::string text;
    ColorDepth depth = ColorDepth::Ansi16;
};

// The notice asks for the extent of what shows, whichever side is short, and fits whole.
TEST(Renderer, TooSmallNoticeFitsAndAsksOneSizePerScreen) {
    // The full sentence with its size is 41 characters long: it takes one line at 79 columns and
    // two at 40. At 10 x 2 it cannot fit, so the short form is expected, and at 4 columns just the
    // size is left, broken between its parts.
    const std::vector<NoticeCase> cases = {
        {"bout, short in height", 40, 25, 40, 23, 40, 10, R"(
Please make the terminal at least
40 x 23
)"},
        {"bout, short in width", 40, 25, 40, 23, 39, 30, R"(
Please make the terminal at least
40 x 23
)"},
        {"bout, short in both", 40, 25, 40, 23, 30, 10, R"(
Please make the terminal at
least 40 x 23
)"},
        {"bout without colour", 40, 25, 40, 23, 39, 30, R"(
Please make the terminal at least
40 x 23
)",
         ColorDepth::None},
        {"bout, tiny", 40, 25, 40, 23, 10, 2, R"(
At least
40 x 23
)"},
        {"bout, narrower than the size", 40, 25, 40, 23, 4, 3, R"(
40 x
23
)"},
        {"menu, short in height", 40, 25, 38, 10, 40, 8, R"(
Please make the terminal at least
38 x 10
)"},
        {"menu, short in width", 40, 25, 38, 10, 15, 8, R"(
Please make the
terminal at
least 38 x 10
)"},
        {"help, short in height", 80, 30, 80, 28, 100, 27, R"(
Please make the terminal at least 80 x 28
)"},
        {"help, short in width", 80, 30, 80, 28, 79, 40, R"(
Please make the terminal at least 80 x 28
)"},
        {"help, short in both", 80, 30, 80, 28, 40, 25, R"(
Please make the terminal at least
80 x 28
)"},
    };
    for (const NoticeCase& c : cases) {
        Page p =
            page(c.width, std::vector<std::string>(static_cast<std::size_t>(c.height), ""), {}, 7);
        // A single x in the far corner of the used area sets the extent. For 40 x 23 in a grid 40
        // wide the index is 22 * 40 + 39 = 919, the last cell of row 23.
        p.cells[static_cast<std::size_t>((c.usedRows - 1) * c.width + c.usedColumns - 1)] =
            Cell{'x', 15, false};
        e2e::VirtualTerminal vt(c.rows, c.columns);
        ShownScreen shown;
        vt.feed(renderFrame(shown, p.image(), c.columns, c.rows, {c.depth, true}));
        // The raw string begins with a line break and ends each line with one, so two lines have
        // three breaks; one less is the number of lines.
        const int lines = static_cast<int>(std::count(c.text.begin(), c.text.end(), '\n')) - 1;
        EXPECT_EQ(vt.textBlock(0, 0, lines, c.columns), c.text) << c.screen;
        // The rows below the notice must be empty. A blank block reads as one leading line break
        // and one per row, so 8 rows give 9.
        EXPECT_EQ(vt.textBlock(lines, 0, c.rows - lines, c.columns),
                  std::string(static_cast<std::size_t>(c.rows - lines), '\n') + "\n")
            << c.screen;
    }
}

// Frames of random changes through a real terminal emulator: after each one the terminal
// shows exactly the page, at every colour depth, without colour and in ASCII, in a terminal
// wider than the grid and in one the grid fills to its last column and row.
TEST(Renderer, TerminalShowsEveryFrame) {
    const TerminalTraits everyKind[] = {{ColorDepth::Ansi16, true},
                                        {ColorDepth::Palette256, true},
                                        {ColorDepth::TrueColor, true},
                                        {ColorDepth::None, true},
                                        {ColorDepth::Ansi16, false}};
    for (const TerminalTraits& traits : everyKind) {
        const bool colour = traits.depth != ColorDepth::None;
        for (const int columns : {50, 40}) {
            // The 40-column grid is centred: 5 columns of margin at 50, none at 40. With no margin
            // the last column and row are written too, where a careless write would wrap or scroll
            // the terminal.
            const int left = (columns - 40) / 2;
            // A fixed seed gives the same frames on each run, so a frame number in a failure
            // message can be reproduced.
            std::mt19937 random(7);
            e2e::VirtualTerminal vt(25, columns);
            // Kept for all 80 frames, as the terminal is: a cell wrongly taken as already shown
            // stays wrong on the terminal and is found by the comparison.
            ShownScreen shown;
            Page p = page(40, std::vector<std::string>(25, ""), {}, 7);
            for (int frame = 0; frame < 80; ++frame) {
                for (int n = 0; n < 30; ++n) {
                    Cell& cell = p.cells[random() % p.cells.size()];
                    // Blanks, full blocks (cells of their colour) and any other code.
                    const auto pick = random() % 5;
                    // One change in five is a blank and one in five a full block; the rest draw a
                    // code from 1 to 254, which can also hit the space and the block.
                    const auto code = static_cast<uint8_t>(pick == 1 ? 219 : 1 + random() % 254);
                    cell =
                        pick == 0 ? Cell{} : Cell{code, static_cast<uint8_t>(random() % 16), false};
                }
                // A run of letters in one colour, as the game's texts are.
                const auto at = random() % (p.cells.size() - 12);
                const auto color = static_cast<uint8_t>(random() % 16);
                // The limit is drawn anew on each turn, so short runs are the most common and none
                // is longer than 11 cells. The start lies at least 13 cells before the end of the
                // page, so a run stays inside it, though it may continue on the next row.
                for (std::size_t i = 0; i < random() % 12; ++i) {
                    p.cells[at + i] = Cell{static_cast<uint8_t>('A' + random() % 3), color, false};
                }
                // About half of the frames have a mark. Dropping or moving it must restore the
                // cell it covered, even when that cell itself did not change.
                p.mark.reset();
                if (random() % 2 == 0) {
                    p.mark = EditMark{static_cast<int16_t>(1 + random() % 25),
                                      static_cast<int16_t>(1 + random() % 40), random() % 2 == 0,
                                      static_cast<uint8_t>(random() % 16)};
                }
                // Frames 19, 39, 59 and 79 may get a new background, which changes the look of
                // cells that kept their content. In between, the frames test small differences.
                if (frame % 20 == 19) {
                    p.background = static_cast<uint8_t>(random() % 8);
                }
                vt.feed(renderFrame(shown, p.image(), columns, 25, traits));
                for (int r = 0; r < 25; ++r) {
                    for (int c = 0; c < 40; ++c) {
                        // The expected look comes from cellLook, so this test checks that the
                        // bytes bring the terminal to that look; the mark test above checks the
                        // look itself against literal colours.
                        const CellLook want = cellLook(p.image(), r, c, colour);
                        const std::string where = "frame " + std::to_string(frame) + " at " +
                                                  std::to_string(r) + "," + std::to_string(c);
                        // A mismatch ends the test at once, because the later frames build on the
                        // terminal's present state and would just repeat it.
                        ASSERT_EQ(vt.glyphAt(r, c + left), glyphBytes(want.ch, traits.utf8))
                            << where;
                        ASSERT_EQ(vt.backgroundAt(r, c + left), colour ? want.bg : -1) << where;
                        ASSERT_EQ(vt.underlineAt(r, c + left), want.underline) << where;
                        ASSERT_EQ(vt.reverseAt(r, c + left), want.reverse) << where;
                        // The foreground of a blank is not visible, and without colour it is the
                        // terminal's own, so neither is compared.
                        if (colour && want.ch != ' ') {
                            ASSERT_EQ(vt.foregroundAt(r, c + left), want.fg) << where;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace zk
