/*
 * Drives a Console on a ScriptedPlatform and compares its cursor, a text or colour dump, or a
 * snapshot of its whole state with the expected result. Rows and columns count from 1, and a row
 * filled to its end leaves the cursor in the pending column, one past the width: 41 in the game
 * mode. The table tests build a new platform and console for each case, so no case sees what
 * another left; the other checks use the fixture's console, already in the game mode. A dump opens
 * with a newline, so the text of row 3 follows the third one.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/text_screen.h"
#include "support/screen_dump.h"
#include "support/scripted_platform.h"

namespace zk {
namespace {

using Steps = std::function<void(Console&)>;

struct Cursor {
    int16_t row;
    int16_t column;
    friend bool operator==(const Cursor&, const Cursor&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Cursor's namespace. A
// failed comparison then shows (4, 5) instead of raw bytes.
void PrintTo(const Cursor& c, std::ostream* os) {
    *os << "(" << c.row << ", " << c.column << ")";
}

Cursor cursorOf(const Console& console) {
    return {console.row, console.column};
}

// printItem takes texts and 16-bit numbers; a character must not slip in as its code.
template <typename Item>
concept Printable = requires(Console& console, Item item) {
    // Only whether this call compiles counts; the body of a requires-expression is never run.
    printItem(console, item, Separator::Newline);
};
static_assert(Printable<std::string_view> && Printable<const char*> && Printable<int16_t> &&
              Printable<int>);
static_assert(!Printable<char>, "a character would print as the number of its code");

// The alphabet starts again after 26 characters, so a lost or shifted cell shows up in a dump.
// letters(40) ends in N, as 39 % 26 = 13, and the part of letters(45) past column 40 is OPQRS.
std::string letters(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        text += static_cast<char>('A' + i % 26);
    }
    return text;
}

struct ScreenTest : ::testing::Test {
    ScriptedPlatform platform;
    // Built from platform, so it must stay declared after it: members are initialised in the order
    // of declaration.
    Console console{platform};

    // The tests rely on what this switch leaves: empty pages, the cursor at (1, 1), text colour 15
    // and a page 0 still waiting to be presented.
    void SetUp() override { setScreenMode(console, ScreenMode::GameMode); }
};

struct PrintCase {
    const char* name;
    ScreenMode mode;
    Steps steps;
    Cursor cursor;
    const char* screen;
};

TEST_F(ScreenTest, PrintingRulesPutEveryCharacterInItsCell) {
    // The steps capture these three by reference, so they must outlive the loop that runs the
    // cases.
    const auto semi = Separator::Semicolon;
    const auto nl = Separator::Newline;
    const auto comma = Separator::Comma;
    const PrintCase cases[] = {
        {"full row then newline advances one row only",
         ScreenMode::GameMode,
         [&](Console& c) {
             locate(c, 3, 1);
             // The 40 letters leave column 41 pending and the newline uses that up, so the cursor
             // is at (4, 1), not on row 5.
             printItem(c, letters(40), nl);
             printItem(c, "next", semi);
         },
         {4, 5},
         "\n\n\nABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN\nnext\n"},
        {"full row leaves the pending column, locate(row) keeps it",
         ScreenMode::GameMode,
         [&](Console& c) {
             printItem(c, letters(40), semi);
             // Only the row changes. Column 41 stays pending, so X finds no room on row 19 and is
             // printed at (20, 1).
             locate(c, 19);
             printItem(c, "X", semi);
         },
         {20, 2},
         "\nABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\nX\n"},
        {"pending column then empty newline moves one row",
         ScreenMode::GameMode,
         [&](Console& c) {
             printItem(c, letters(40), semi);
             // The empty item has nothing to wrap; the newline alone takes the cursor from (1, 41)
             // to (2, 1).
             printItem(c, "", nl);
             printItem(c, "Y", semi);
         },
         {2, 2},
         "\nABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN\nY\n"},
        {"empty text fits even in the pending column",
         ScreenMode::GameMode,
         [&](Console& c) {
             printItem(c, letters(40), semi);
             printItem(c, "", semi);
         },
         {1, 41},
         "\nABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN\n"},
        {"item that does not fit starts the next row",
         ScreenMode::GameMode,
         [&](Console& c) {
             locate(c, 1, 24);
             // 24 + 18 - 1 = 41 is past the last column, so the whole item goes to row 2, where it
             // ends in column 18.
             printItem(c, letters(18), semi);
         },
         {2, 19},
         "\n\nABCDEFGHIJKLMNOPQR\n"},
        {"item ending in the last column stays on the row",
         ScreenMode::GameMode,
         [&](Console& c) {
             locate(c, 1, 24);
             // One letter fewer ends exactly in column 40, so the item stays and leaves the wrap
             // pending.
             printItem(c, letters(17), semi);
         },
         {1, 41},
         "\n                       ABCDEFGHIJKLMNOPQ\n"},
        {"item longer than the row wraps inside itself from column 1",
         ScreenMode::GameMode,
         [&](Console& c) { printItem(c, letters(45), semi); },
         {2, 6},
         "\nABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN\nOPQRS\n"},
        {"long item from column 2 moves down first, then wraps",
         ScreenMode::GameMode,
         [&](Console& c) {
             printItem(c, "-", semi);
             // 41 letters fit on no row, yet the item still leaves row 1 because the cursor is not
             // in column 1. Row 2 takes 40 of them and row 3 the last one, an O.
             printItem(c, letters(41), semi);
         },
         {3, 2},
         "\n-\nABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN\nO\n"},
        {"integers carry a sign place and a trailing space",
         ScreenMode::GameMode,
         [&](Console& c) {
             // A number of zero or more has a space where the minus would be. The four items take
             // 5, 4, 3 and 7 cells, 19 in all, so the bar is in column 20.
             printItem(c, int16_t{300}, semi);
             printItem(c, int16_t{-20}, semi);
             printItem(c, int16_t{0}, semi);
             printItem(c, int16_t{-32768}, semi);
             printItem(c, "|", semi);
         },
         {1, 21},
         "\n 300 -20  0 -32768 |\n"},
        {"comma from column 6 after 300 goes to column 15",
         ScreenMode::GameMode,
         [&](Console& c) {
             locate(c, 1, 6);
             // With its two spaces the number fills columns 6 to 10. Zones are 14 columns wide, so
             // the comma moves on from column 11 to 15.
             printItem(c, int16_t{300}, comma);
             printItem(c, "Z", semi);
         },
         {1, 16},
         "\n      300     Z\n"},
        {"comma from column 15 in the game mode ends the line",
         ScreenMode::GameMode,
         [&](Console& c) {
             locate(c, 1, 14);
             // The letter in column 14 brings the cursor to 15. The next zone would run from 29 to
             // 42, past column 40, so the comma starts row 2.
             printItem(c, "a", comma);
             printItem(c, "Z", semi);
         },
         {2, 2},
         "\n             a\nZ\n"},
        {"comma of an empty item at column 1 moves to the second zone",
         ScreenMode::GameMode,
         [&](Console& c) {
             printItem(c, "", comma);
             printItem(c, "Z", semi);
         },
         {1, 16},
         "\n              Z\n"},
        {"comma from the pending column ends the line once",
         ScreenMode::GameMode,
         [&](Console& c) {
             // The pending wrap and the comma's end of line together cost one row, not two.
             printItem(c, letters(40), comma);
             printItem(c, "Z", semi);
         },
         {2, 2},
         "\nABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN\nZ\n"},
        {"help mode zones reach column 57",
         ScreenMode::HelpMode,
         [&](Console& c) {
             locate(c, 1, 43);
             // Zones start at 1, 15, 29, 43 and 57 in 80 columns; from column 44 the next start is
             // 57.
             printItem(c, "a", comma);
             printItem(c, "b", semi);
         },
         {1, 58},
         "\n                                          a             b\n"},
        {"help mode comma from column 57 ends the line",
         ScreenMode::HelpMode,
         [&](Console& c) {
             locate(c, 1, 56);
             // A zone from 71 would run to column 84, past the width of 80, so the comma ends the
             // line instead.
             printItem(c, "a", comma);
             printItem(c, "b", semi);
         },
         {2, 2},
         "\n                                       "
         "                a\nb\n"},
    };
    for (const PrintCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        ScriptedPlatform p;
        Console c{p};
        setScreenMode(c, tc.mode);
        tc.steps(c);
        EXPECT_EQ(cursorOf(c), tc.cursor);
        EXPECT_EQ(screenDump(c), tc.screen);
    }
}

// A target below 1 counts as 1, and one past the width is taken round it: 85 becomes 85 - 2 * 40 =
// 5, and 41 becomes 1. When the cursor is already past the target, the move ends in that column of
// the next row, as from column 11 to (6, 10).
TEST_F(ScreenTest, TabToMovesByPrintingSpaces) {
    struct Case {
        int16_t startColumn;
        int16_t n;
        Cursor cursor;  // from row 5
    };
    const Case cases[] = {
        {5, 10, {5, 10}}, {10, 10, {5, 10}}, {11, 10, {6, 10}}, {1, 0, {5, 1}},  {5, 0, {6, 1}},
        {5, -2, {6, 1}},  {1, 41, {5, 1}},   {41, 40, {6, 40}}, {3, 85, {5, 5}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << "from column " << tc.startColumn << " tabTo " << tc.n);
        ScriptedPlatform p;
        Console c{p};
        setScreenMode(c, ScreenMode::GameMode);
        locate(c, 5, 1);
        printItem(c, letters(40), Separator::Semicolon);
        // locate refuses column 41, so that start is reached by printing into column 40, which
        // leaves the wrap pending.
        locate(c, 5, tc.startColumn == 41 ? int16_t{40} : tc.startColumn);
        if (tc.startColumn == 41) {
            printItem(c, "!", Separator::Semicolon);
        }
        tabTo(c, tc.n);
        EXPECT_EQ(cursorOf(c), tc.cursor);
    }

    // The spaces blank what they pass over.
    locate(console, 2, 1);
    printItem(console, "ABCDEFGHIJ", Separator::Semicolon);
    locate(console, 2, 3);
    // Columns 3 to 6 lose CDEF; the G in column 7, the target itself, stays.
    tabTo(console, 7);
    EXPECT_EQ(screenDump(console), "\n\nAB    GHIJ\n");
}

TEST_F(ScreenTest, EndOfLineOnTheLastTwoRowsScrollsAllButTheLastRow) {
    for (int16_t r = 1; r <= 24; ++r) {
        locate(console, r, 1);
        // The semicolon matters on row 24, where a newline would already scroll.
        printItem(console, "row " + std::to_string(r), Separator::Semicolon);
    }
    locate(console, 25, 1);
    printItem(console, "bottom", Separator::Semicolon);
    locate(console, 24, 10);
    printItem(console, "", Separator::Newline);
    EXPECT_EQ(cursorOf(console), (Cursor{24, 1}));
    printItem(console, "", Separator::Newline);  // from row 24 again
    locate(console, 25, 10);
    printItem(console, "", Separator::Newline);  // and from row 25
    EXPECT_EQ(cursorOf(console), (Cursor{24, 1}));
    std::string expected = "\n";
    // Three scrolls dropped rows 1 to 3. "row 4" is now at the top and "row 24" on row 21, with
    // rows 22 to 24 blank above the unmoved row 25.
    for (int r = 4; r <= 24; ++r) {
        expected += "row " + std::to_string(r) + "\n";
    }
    expected += "\n\n\nbottom\n";
    EXPECT_EQ(screenDump(console), expected);
}

TEST_F(ScreenTest, HelpModeScrollsRowsOneToTwentyNine) {
    setScreenMode(console, ScreenMode::HelpMode);
    for (int i = 1; i <= 29; ++i) {
        printItem(console, "line " + std::to_string(i), Separator::Newline);
    }
    EXPECT_EQ(cursorOf(console), (Cursor{29, 1}));
    std::vector<std::string> expected;
    for (int i = 2; i <= 29; ++i) {
        expected.push_back("line " + std::to_string(i));
    }
    expected.resize(30);
    EXPECT_EQ(textRows(console), expected);
}

// Every refused call leaves everything as it was, cursor, colours and both pages included.
TEST_F(ScreenTest, IllegalCallsRaiseErrorFiveAndChangeNothing) {
    struct Case {
        const char* name;
        ScreenMode mode;
        Steps call;
    };
    const Case cases[] = {
        {"row 0", ScreenMode::GameMode, [](Console& c) { locate(c, 0, 1); }},
        {"row 26", ScreenMode::GameMode, [](Console& c) { locate(c, 26, 1); }},
        {"negative row", ScreenMode::GameMode, [](Console& c) { locate(c, -1); }},
        {"row 256", ScreenMode::GameMode, [](Console& c) { locate(c, 256); }},
        {"column 0", ScreenMode::GameMode, [](Console& c) { locate(c, 20, 0); }},
        {"column -1", ScreenMode::GameMode, [](Console& c) { locate(c, 20, -1); }},
        {"column 41", ScreenMode::GameMode, [](Console& c) { locate(c, 20, 41); }},
        {"good row, bad column", ScreenMode::GameMode, [](Console& c) { locate(c, 3, 41); }},
        {"column alone too far", ScreenMode::GameMode, [](Console& c) { locate(c, {}, 41); }},
        {"help mode row 31", ScreenMode::HelpMode, [](Console& c) { locate(c, 31, 1); }},
        {"help mode column 81", ScreenMode::HelpMode, [](Console& c) { locate(c, 1, 81); }},
        {"text colour 16", ScreenMode::GameMode, [](Console& c) { setColor(c, 16); }},
        {"text colour -1", ScreenMode::GameMode, [](Console& c) { setColor(c, -1, 7); }},
        {"background 16", ScreenMode::GameMode, [](Console& c) { setColor(c, 1, 16); }},
        {"any colour in help mode", ScreenMode::HelpMode, [](Console& c) { setColor(c, 1); }},
        {"page 2", ScreenMode::GameMode, [](Console& c) { copyPage(c, 0, 2); }},
        {"page -1", ScreenMode::GameMode, [](Console& c) { copyPage(c, -1, 0); }},
        {"help mode page 1", ScreenMode::HelpMode, [](Console& c) { copyPage(c, 1, 0); }},
        {"refused mode", ScreenMode::GameMode,
         [](Console& c) { setScreenMode(c, ScreenMode::HelpMode); }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ScriptedPlatform p;
        // The mode refused is the one the case does not start in; otherwise the setup below would
        // fail. The "refused mode" case depends on this.
        p.refuseMode(ScreenMode::HelpMode == tc.mode ? ScreenMode::GameMode : ScreenMode::HelpMode);
        Console c{p};
        setScreenMode(c, tc.mode);
        // Gives the two pages different contents and sets colours other than the defaults, so a
        // change to any of them shows. Help mode refuses colours and page 1, so it goes without.
        if (tc.mode == ScreenMode::GameMode) {
            setColor(c, 4, 7);
            printItem(c, "page one", Separator::Semicolon);
            copyPage(c, 0, 1);
            clearScreen(c);
        }
        locate(c, 2, 5);
        printItem(c, "hello", Separator::Semicolon);
        // The cursor is at (2, 10) here, so a locate that set its row before refusing the column
        // would be noticed.
        const ConsoleState before = stateOf(c);
        try {
            tc.call(c);
            // Reached only when the call did not throw. It records the failure without leaving the
            // test, so the state is still compared.
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.errorCode, 5);
        }
        EXPECT_EQ(stateOf(c), before);
    }
}

TEST_F(ScreenTest, LocateAcceptsEveryCellOfTheMode) {
    locate(console, 25, 1);
    EXPECT_EQ(cursorOf(console), (Cursor{25, 1}));
    locate(console, 1, 40);
    EXPECT_EQ(cursorOf(console), (Cursor{1, 40}));
    // An empty row argument keeps the current row.
    locate(console, {}, 7);
    EXPECT_EQ(cursorOf(console), (Cursor{1, 7}));
}

TEST_F(ScreenTest, BackgroundIsOneSettingForEveryPage) {
    printItem(console, "top", Separator::Semicolon);
    copyPage(console, 0, 1);
    // Uses up the change left by the mode switch and the text, so only setColor can account for
    // the flag checked below.
    presentIfChanged(console);
    setColor(console, 1, 7);
    EXPECT_TRUE(console.pageChanged);  // the shown page looks different now
    presentIfChanged(console);
    ASSERT_TRUE(platform.lastPresented());
    EXPECT_EQ(platform.lastPresented()->background, 7);
    // Without a second argument the background stays at 7. Letters already printed keep their own
    // colour, F for 15.
    setColor(console, 4);
    printItem(console, "red", Separator::Semicolon);
    EXPECT_EQ(console.background, 7);
    EXPECT_EQ(colorDump(console), "\nbackground 7\nFFF444\n");
    EXPECT_EQ(colorDump(console, 1), "\nbackground 7\nFFF\n");
}

TEST_F(ScreenTest, ModeSwitchStartsFreshAndTheSameModeChangesNothing) {
    setColor(console, 1, 7);
    printItem(console, "kept", Separator::Semicolon);
    copyPage(console, 0, 1);
    const ConsoleState before = stateOf(console);
    setScreenMode(console, ScreenMode::GameMode);
    EXPECT_EQ(stateOf(console), before);

    setScreenMode(console, ScreenMode::HelpMode);
    EXPECT_EQ(console.textColor, 1);
    EXPECT_EQ(console.background, 0);
    EXPECT_EQ(console.width, 80);
    EXPECT_EQ(console.height, 30);
    // Coming back restores nothing: the colours are the mode's defaults and both pages are blank,
    // though both held text before the switch to help mode.
    setScreenMode(console, ScreenMode::GameMode);
    EXPECT_EQ(console.textColor, 15);
    EXPECT_EQ(console.background, 0);
    EXPECT_EQ(cursorOf(console), (Cursor{1, 1}));
    EXPECT_EQ(screenDump(console, 0), "\n");
    EXPECT_EQ(screenDump(console, 1), "\n");
}

TEST_F(ScreenTest, ClearAndCopyTouchOnlyTheirPages) {
    printItem(console, "static screen", Separator::Newline);
    copyPage(console, 0, 1);
    locate(console, 10, 3);
    printItem(console, "frame", Separator::Semicolon);
    // Page 1 was saved before "frame" was printed, so copying it back removes that word from page
    // 0.
    copyPage(console, 1, 0);
    EXPECT_EQ(screenDump(console), "\nstatic screen\n");
    EXPECT_EQ(cursorOf(console), (Cursor{10, 8}));  // the copy leaves the cursor alone

    locate(console, 25, 1);
    // Row 25 stays put when the others scroll, but clearScreen has to blank it too.
    printItem(console, "last row", Separator::Semicolon);
    clearScreen(console);
    EXPECT_EQ(screenDump(console), "\n");
    EXPECT_EQ(cursorOf(console), (Cursor{1, 1}));
    EXPECT_EQ(screenDump(console, 1), "\nstatic screen\n");

    const ConsoleState before = stateOf(console);
    copyPage(console, 1, 1);
    EXPECT_EQ(stateOf(console), before);
}

TEST_F(ScreenTest, PresentsPageZeroOnlyWhenItChanged) {
    presentIfChanged(console);
    EXPECT_EQ(platform.presents(), 1);  // the switch into the game mode
    presentIfChanged(console);
    EXPECT_EQ(platform.presents(), 1);
    locate(console, 2, 2);
    // Neither a cursor move nor writing to page 1 alters page 0, so nothing is due to be
    // presented.
    copyPage(console, 0, 1);
    presentIfChanged(console);
    EXPECT_EQ(platform.presents(), 1);
    // Printing only marks the page as changed; the platform gets it at the next presentIfChanged.
    // Byte 1 takes a cell like any letter and is dumped as ☺.
    printItem(console, "\x01 hi", Separator::Semicolon);
    EXPECT_EQ(platform.presents(), 1);
    presentIfChanged(console);
    EXPECT_EQ(platform.presents(), 2);
    ASSERT_TRUE(platform.lastPresented());
    EXPECT_EQ(screenDump(*platform.lastPresented()), "\n\n ☺ hi\n");
}

}  // namespace
}  // namespace zk
