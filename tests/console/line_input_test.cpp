/*
 * Checks the typed line from key to value: inputLine prints a prompt, edits and echoes the line,
 * and on Enter hands it to the rules of parseLineValue, asking again when they refuse it. Tests
 * queue the keys first and then call inputLine, because it returns only on Enter and otherwise
 * leaves by an exception. They then compare the value, the bells, the cursor, the edit mark and
 * the screen, which is 40 columns wide.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/line_input.h"
#include "console/line_value.h"
#include "console/text_screen.h"
#include "support/screen_dump.h"
#include "support/scripted_platform.h"

namespace zk {
namespace {

using namespace std::string_literals;

struct LineInputTest : ::testing::Test {
    ScriptedPlatform platform;
    Console console{platform};

    void SetUp() override { setScreenMode(console, ScreenMode::GameMode); }
};

// Runs one editing key or mode per case, starting in overwrite mode. The value comes back without
// its outer spaces, so cases that type or pass spaces at the end add a visible character after
// them, as in "ab c" and "one  !".
TEST_F(LineInputTest, EditingKeysChangeTheLineAsTyped) {
    struct Case {
        const char* name;
        std::vector<Key> keys;  // Enter follows
        std::string value;
        // Beeps expected while typing; cases that leave it out must stay silent.
        int bells = 0;
    };
    const Case cases[] = {
        {"overwrite replaces", typing({"abc", key::home, "X"}), "Xbc"},
        {"insert inserts", typing({"abc", key::home, key::ins, "XY"}), "XYabc"},
        {"Ctrl+R is Ins", typing({"abc", key::home, key::ctrl('R'), "X"}), "Xabc"},
        {"Left and Right move", typing({"abc", key::left, key::left, "Z", key::right, "!"}),
         "aZc!"},
        {"Ctrl+] is Left, Ctrl+\\ is Right",
         typing({"abc", key::ctrl(']'), key::ctrl(']'), key::ctrl('\\'), "Z"}), "abZ"},
        {"Right at the end types a space", typing({"ab", key::right, "c"}), "ab c"},
        {"Home and End", typing({"bc", key::home, key::ins, "a", key::end, "d"}), "abcd"},
        {"Ctrl+K and Ctrl+N", typing({"bc", key::ctrl('K'), "X", key::ctrl('N'), "d"}), "Xcd"},
        {"Backspace deletes before", typing({"abc", key::left, key::backspace}), "ac"},
        {"Backspace at position 0 deletes under", typing({"abc", key::home, key::backspace}), "bc"},
        {"Backspace on an empty line", typing({key::backspace, "a"}), "a"},
        {"Del deletes under", typing({"abc", key::home, key::del}), "bc"},
        {"Del at the end does nothing", typing({"abc", key::del}), "abc"},
        {"Backspace keeps insert mode",
         typing({"abc", key::home, key::ins, "X", key::backspace, "Y"}), "Yabc"},
        {"moves end insert mode", typing({key::ins, "ab", key::home, "X"}), "Xb"},
        {"Ctrl+Left to the previous word start",
         typing({"one two three", key::ctrlLeft, key::ctrlLeft, "T"}), "one Two three"},
        {"Ctrl+Right to the next word start", typing({"one.. two", key::home, key::ctrlRight, "T"}),
         "one.. Two"},
        {"Ctrl+Right without a next word goes to the end",
         typing({"one  ", key::home, key::ctrlRight, "!"}), "one  !"},
        {"Ctrl+B and Ctrl+F",
         typing({"ab cd", key::ctrl('B'), key::ctrl('B'), key::ctrl('F'), "X"}), "ab Xd"},
        {"Ctrl+End deletes to the end", typing({"abcdef", key::home, key::right, key::ctrlEnd}),
         "a"},
        {"Ctrl+E is Ctrl+End", typing({"abcdef", key::left, key::left, key::ctrl('E')}), "abcd"},
        {"Esc erases the line", typing({"abc", key::esc, "x"}), "x"},
        {"Ctrl+U is Esc", typing({"abc", key::ctrl('U'), "y"}), "y"},
        {"Tab to the next multiple of 8", typing({"ab", key::tab, "c"}), "ab      c"},
        {"Tab from a multiple of 8 types 8", typing({"abcdefgh", key::tab, "c"}),
         "abcdefgh        c"},
        {"F keys are ignored", typing({"a", key::f(1), key::f(12), "b"}), "ab"},
        {"Up, Down and Shift+Tab beep", typing({"a", key::up, key::down, key::shiftTab, "b"}), "ab",
         3},
        {"control characters the screen cannot show beep",
         typing({"a", key::ctrl('G'), key::ctrl('J'), key::ctrl('L')}), "a", 3},
        {"other control characters are typed", typing({key::ctrl('A'), key::ctrl('T')}),
         "\x01\x14"},
        {"unknown keys are dropped", {key::ch('a'), Key{0, 200}, key::ch('b')}, "ab"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // A new platform and console for each case keep the bell count at 0 and let no leftover
        // key reach the next line.
        ScriptedPlatform p;
        Console c{p};
        setScreenMode(c, ScreenMode::GameMode);
        p.pressKeys(tc.keys);
        p.pressKey(key::enter);
        try {
            EXPECT_EQ(inputLine(c, "?"), tc.value);
        } catch (const ScriptEnded&) {
            // If the line editor swallowed Enter, it would ask for another key and meet the
            // script's end. Catching that here fails this case alone and lets the others run.
            ADD_FAILURE() << "Enter was not taken";
        }
        EXPECT_EQ(p.bells(), tc.bells);
    }
}

// At 255 characters whatever would lengthen the line beeps and changes nothing, while replacing
// and deleting still work. In the last case "b" is refused with a beep, then Backspace leaves 254
// characters.
TEST_F(LineInputTest, LineIsLimitedTo255Characters) {
    const std::string full(255, 'a');
    struct Case {
        const char* name;
        std::vector<Key> after;
        std::string value;
        int bells;
    };
    const Case cases[] = {
        {"one more character beeps", typing({"b"}), full, 1},
        {"Right at the end beeps", typing({key::right}), full, 1},
        {"Tab beeps", typing({key::tab}), full, 1},
        {"overwrite after Home still replaces", typing({key::home, "X"}), "X" + full.substr(1), 0},
        {"insert after Home beeps", typing({key::home, key::ins, "X"}), full, 1},
        {"Backspace still works", typing({"b", key::backspace}), full.substr(1), 1},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ScriptedPlatform p;
        Console c{p};
        setScreenMode(c, ScreenMode::GameMode);
        p.press(full);
        p.pressKeys(tc.after);
        p.pressKey(key::enter);
        EXPECT_EQ(inputLine(c, ""), tc.value);
        EXPECT_EQ(p.bells(), tc.bells);
    }
}

TEST_F(LineInputTest, ValueSkipsLeadingAndTrailingSpaces) {
    platform.press("  AB CD  ");
    platform.pressKey(key::enter);
    locate(console, 5, 1);
    // Only the value is trimmed, not the echo: the prompt's two spaces and the two typed ones
    // leave four before "AB CD" on the screen.
    EXPECT_EQ(inputLine(console, " ENTER PERSON 1 NAME:  "), "AB CD");
    printItem(console, "next", Separator::Semicolon);
    EXPECT_EQ(screenDump(console), R"(




 ENTER PERSON 1 NAME:    AB CD
next
)");
}

// The first line is refused for its bare comma, the second for the text after its closing quote;
// quotes make the comma of the third part of the value. A refusal moves the prompt down three
// rows, here from 2 to 5 to 8, and the last Enter leaves the cursor on row 9.
TEST_F(LineInputTest, RefusedLineIsTypedAgainBelowRedoFromStart) {
    platform.press("a,b");
    platform.pressKey(key::enter);
    platform.press("\"x\"y");
    platform.pressKey(key::enter);
    platform.press("\"a,b\"");
    platform.pressKey(key::enter);
    locate(console, 2, 1);
    EXPECT_EQ(inputLine(console, "NAME:"), "a,b");
    EXPECT_EQ(screenDump(console), R"(

NAME:a,b

Redo from start
NAME:"x"y

Redo from start
NAME:"a,b"
)");
    EXPECT_EQ(console.row, 9);
    EXPECT_EQ(console.column, 1);
}

// No value means the line is refused, which differs from an empty value: an empty or blank line is
// accepted as "".
TEST_F(LineInputTest, LineValueParsing) {
    struct Case {
        const char* line;
        std::optional<std::string> value;
    };
    // A quote counts as a delimiter only at the start, after any blanks; inside a bare value, as
    // in a"b", it is plain text. Quoted text keeps its spaces, and without a closing quote it runs
    // to the line's end. After the closing quote only spaces may follow.
    const Case cases[] = {
        {"", ""},
        {"    ", ""},
        {"abc", "abc"},
        {"  Ab Cd  ", "Ab Cd"},
        {"a,b", std::nullopt},
        {"ab,", std::nullopt},
        {",", std::nullopt},
        {"\"a,b\"", "a,b"},
        {"  \" a b \"   ", " a b "},
        {"\"open, to the end ", "open, to the end "},
        {"\"x\"y", std::nullopt},
        {"\"x\",", std::nullopt},
        {"\"\"", ""},
        {"a\"b\"", "a\"b\""},
        {"\tx", "x"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.line);
        EXPECT_EQ(parseLineValue(tc.line), tc.value);
    }
}

TEST_F(LineInputTest, EchoRedrawsFromTheChangeAndBlanksFreedCells) {
    platform.press("hello world");
    // Three Dels leave "lo world", Ctrl+Right goes to the "w", and "big " is then inserted there.
    platform.pressKeys({key::home, key::del, key::del, key::del, key::ctrlRight, key::ins});
    platform.press("big ");
    // No Enter is queued, so the script's end stops the input mid-edit and leaves the echo and the
    // mark to be looked at.
    EXPECT_THROW(inputLine(console, ">"), ScriptEnded);
    EXPECT_EQ(screenDump(console), "\n>lo big world\n");
    // The mark sits on the edit position, a half block while inserting.
    ASSERT_TRUE(platform.lastPresented());
    // Column 9 is one column of prompt plus the seven characters "lo big ", then the next cell.
    EXPECT_EQ(platform.lastPresented()->mark, (EditMark{1, 9, true, 15}));
    EXPECT_EQ(screenDump(*platform.lastPresented()), "\n>lo big world\n");
}

TEST_F(LineInputTest, EchoWrapsAtTheRightEdgeWithoutPendingColumn) {
    // 38 characters after a 2-character prompt fill row 1; the cursor moves on at once, and
    // Enter there leaves one empty row.
    platform.press(std::string(38, 'x'));
    // Enter comes only when the input waits, so the last image presented by then shows the
    // finished line with the mark already on row 2.
    platform.pressAtWait("\r");
    EXPECT_EQ(inputLine(console, "> "), std::string(38, 'x'));
    ASSERT_TRUE(platform.lastPresented());
    EXPECT_EQ(platform.lastPresented()->mark, (EditMark{2, 1, false, 15}));
    printItem(console, "next", Separator::Semicolon);
    EXPECT_EQ(screenDump(console), "\n> " + std::string(38, 'x') + "\n\nnext\n");
}

// The 40-character prompt fills row 3 exactly, so typing starts at column 1 of row 4 and Enter
// ends on row 5.
TEST_F(LineInputTest, PromptEndingInTheLastColumnStartsTheLineOnTheNextRow) {
    const std::string prompt(40, '=');
    platform.press("ok");
    platform.pressKey(key::enter);
    locate(console, 3, 1);
    EXPECT_EQ(inputLine(console, prompt), "ok");
    EXPECT_EQ(screenDump(console), "\n\n\n" + prompt + "\nok\n");
    EXPECT_EQ(console.row, 5);
}

TEST_F(LineInputTest, LongLineOnTheBottomRowsScrollsAsItWraps) {
    locate(console, 23, 1);
    printItem(console, "above", Separator::Semicolon);
    locate(console, 24, 1);
    // After the two-character prompt 38 of the 45 fit on row 24. The other 7 wrap, which scrolls
    // the screen by one row.
    platform.press(std::string(45, 'y'));
    // Home has to find the line's start on row 23, where the scroll moved it, and Ctrl+End has to
    // blank the cells on both rows.
    platform.pressKeys({key::home, key::ctrlEnd});
    platform.press("z");
    platform.pressKey(key::enter);
    EXPECT_EQ(inputLine(console, "ab"), "z");
    // Row 24 scrolled up when the line wrapped; the shorter line was blanked where it stood.
    std::vector<std::string> rows = textRows(console);
    // The rows count from 0 here: "above" went from row 23 to row 22, which is index 21.
    EXPECT_EQ(rows[21], "above");
    EXPECT_EQ(rows[22], "abz");
    EXPECT_EQ(rows[23], "");
    EXPECT_EQ(console.row, 24);
}

// The break text starts at the edit position. Left had moved that onto the "b", so "*Break*"
// overwrites it and the screen reads "a*Break*".
TEST_F(LineInputTest, BreakEmptiesTheQueueShowsBreakAndEnds) {
    platform.press("ab");
    platform.pressKey(key::left);
    platform.pressKey(key::ctrlC);
    platform.press("queued");
    locate(console, 4, 1);
    EXPECT_THROW(inputLine(console, "NAME "), BreakRequested);
    // "queued" was typed after Ctrl+C and must not reach whatever reads keys next.
    EXPECT_EQ(pollKey(console), "");
    EXPECT_FALSE(console.editMark);
    EXPECT_EQ(screenDump(*platform.lastPresented()), "\n\n\n\nNAME a*Break*\n");

    // Ctrl+Break ends the input just as Ctrl+C does, on an empty line too.
    ScriptedPlatform p;
    Console c{p};
    p.pressKey(key::ctrlBreak);
    EXPECT_THROW(inputLine(c, ""), BreakRequested);
}

// Enter takes the mark off the console, but the player's image changes only at the next present.
// Until then the last image still has the mark in column 3, right after "ab".
TEST_F(LineInputTest, EnterClearsTheMark) {
    platform.press("ab");
    platform.pressAtWait("\r");
    EXPECT_EQ(inputLine(console, ""), "ab");
    EXPECT_FALSE(console.editMark);
    // "ab" was queued beforehand, so the one wait is the one for Enter.
    EXPECT_EQ(platform.waits(), 1);
    ASSERT_TRUE(platform.lastPresented());
    EXPECT_EQ(platform.lastPresented()->mark, (EditMark{1, 3, false, 15}));
    // Losing the mark alone must count as a change, since no text was printed in between.
    presentIfChanged(console);
    EXPECT_FALSE(platform.lastPresented()->mark);
}

}  // namespace
}  // namespace zk
