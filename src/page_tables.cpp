// Writes, as a JavaScript module, what the browser page must know as the engine knows it:
// the characters and colours of the PC's screen, the layout of the memory the page shares
// with the engine, the PC's scan codes, the screens' texts the page reads back, the
// computer player's strengths and the saved-game name rule. The build runs it and puts its
// output in the site, so one change in C++ reaches the page too.

#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "computer/strength.h"
#include "console/key_codes.h"
#include "console/pc_screen.h"
#include "fight/status_labels.h"
#include "platform/web/shared_layout.h"
#include "savegame/record_file.h"
#include "savegame/saved_game_name.h"
#include "screens/screen_texts.h"

namespace {

// A JavaScript string literal of UTF-8 text.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 32 || u == 127) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string glyphs() {
    std::string out = "export const cp437Glyphs = [";
    for (std::size_t code = 0; code < zk::pcGlyphsUnicode.size(); ++code) {
        out += (code % 16 == 0 ? "\n  " : " ") + quoted(zk::pcGlyphsUnicode[code]) + ",";
    }
    return out + "\n];\n";
}

std::string palette() {
    std::string out = "export const palette = [";
    for (const zk::PcRgb& c : zk::pcColorsRgb) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "\"#%02x%02x%02x\", ", c.r, c.g, c.b);
        out += colour;
    }
    return out + "];\n";
}

std::string word(const char* name, std::size_t byteOffset) {
    return std::string("  ") + name + ": " + std::to_string(byteOffset / 4) + ",\n";
}

std::string sharedLayout() {
    using zk::WebFrame;
    using zk::WebKeyRing;
    std::string out = "export const keyRingLayout = {\n";
    out += word("tail", offsetof(WebKeyRing, tail)) + word("head", offsetof(WebKeyRing, head)) +
           word("entries", offsetof(WebKeyRing, entries));
    out += "  size: " + std::to_string(WebKeyRing::size) + ",\n";
    out += "  words: " + std::to_string(sizeof(WebKeyRing) / 4) + ",\n";
    out += "  keyPress: " + std::to_string(WebKeyRing::KeyPress) + ",\n";
    out += "  keyDown: " + std::to_string(WebKeyRing::KeyDown) + ",\n";
    out += "  kindShift: " + std::to_string(WebKeyRing::kindShift) + ",\n";
    out += "  seatShift: " + std::to_string(WebKeyRing::seatShift) + ",\n";
    out += "  guestSeat: " + std::to_string(WebKeyRing::Guest) + ",\n";
    out += "  unseen: " + std::to_string(WebKeyRing::Unseen) + ",\n};\n";
    out += "export const frameLayout = {\n";
    out += word("sequence", offsetof(WebFrame, sequence)) +
           word("notice", offsetof(WebFrame, notice)) + word("mode", offsetof(WebFrame, mode)) +
           word("width", offsetof(WebFrame, width)) + word("height", offsetof(WebFrame, height)) +
           word("background", offsetof(WebFrame, background)) +
           word("markShape", offsetof(WebFrame, markShape)) +
           word("markRow", offsetof(WebFrame, markRow)) +
           word("markColumn", offsetof(WebFrame, markColumn)) +
           word("markGlyphColor", offsetof(WebFrame, markGlyphColor)) +
           word("markCellColor", offsetof(WebFrame, markCellColor)) +
           word("markGlyph", offsetof(WebFrame, markGlyph));
    out += "  headerWords: " + std::to_string(offsetof(WebFrame, cells) / 4) + ",\n";
    out += "  cellsByte: " + std::to_string(offsetof(WebFrame, cells)) + ",\n";
    out += "  maxCells: " + std::to_string(WebFrame::maxCells) + ",\n";
    out += "  maxWidth: " + std::to_string(WebFrame::maxWidth) + ",\n";
    out += "  maxHeight: " + std::to_string(WebFrame::maxHeight) + ",\n";
    out += "  gameMode: " + std::to_string(WebFrame::GameMode) + ",\n";
    out += "  helpMode: " + std::to_string(WebFrame::HelpMode) + ",\n";
    out += "  blankBit: " + std::to_string(zk::webBlankBit) + ",\n};\n";
    return out;
}

std::string number(const char* name, int value) {
    return std::string(name) + ": " + std::to_string(value) + ", ";
}

std::string scans(const char* name, const zk::CursorScans& s) {
    return std::string("    ") + name + ": [" + std::to_string(s.plain) + ", " +
           std::to_string(s.ctrl) + ", " + std::to_string(s.alt) + "],\n";
}

std::string bases(const char* name, const zk::FunctionScans& s) {
    return std::string("    ") + name + ": { " + number("plain", s.plain) +
           number("shift", s.shift) + number("ctrl", s.ctrl) + number("alt", s.alt) + "},\n";
}

// The PC keyboard's codes as the console reads them, for the page's own key decoder.
std::string pcKeys() {
    constexpr const char* cursorNames[] = {"up",  "down", "left", "right", "home",
                                           "end", "pgUp", "pgDn", "ins",   "del"};
    static_assert(std::size(cursorNames) == zk::cursorKeyScans.size());
    std::string out = "export const pcKeys = {\n  // plain, with Ctrl, with Alt\n  cursor: {\n";
    for (std::size_t i = 0; i < zk::cursorKeyScans.size(); ++i) {
        out += scans(cursorNames[i], zk::cursorKeyScans[i]);
    }
    out += "  },\n  // the first scan code of F1 to F10 (low) and of F11, F12 (high)\n";
    out += "  functionKeys: {\n" + bases("low", zk::lowFunctionKeys) +
           bases("high", zk::highFunctionKeys) + "  },\n  letterRows: [";
    for (const zk::LetterRow& row : zk::letterRows) {
        out += "[" + quoted(row.letters) + ", " + std::to_string(row.first) + "], ";
    }
    out += "],\n  scans: { " + number("alt1", zk::scan::alt1) + number("alt0", zk::alt0) +
           number("altMinus", zk::altMinus) + number("altEquals", zk::altEquals) +
           number("ctrl2", zk::scan::ctrl2) + number("ctrlBreak", zk::scan::ctrlBreak) +
           number("ctrlPrtSc", zk::scan::ctrlPrtSc) + number("shiftTab", zk::scan::shiftTab) +
           "},\n";
    out += "  codes: { " + number("enter", zk::code::enter) +
           number("backspace", zk::code::backspace) + number("escape", zk::code::esc) +
           number("tab", zk::code::tab) + "},\n};\n";
    return out;
}

// What the screens print that the page reads back from a frame to know what is shown.
std::string screenTexts() {
    const auto text = [](const char* name, std::string_view value) {
        return std::string("  ") + name + ": " + quoted(value) + ",\n";
    };
    return "export const screenTexts = {\n" + text("player1Name", zk::player1NamePrompt) +
           text("player2Name", zk::player2NamePrompt) + text("start", zk::startPrompt) +
           text("loadFileName", zk::loadFileNamePrompt) +
           text("saveFileName", zk::saveFileNamePrompt) +
           text("pauseContinue", zk::pauseContinueChoice) + text("winner", zk::winnerLine) +
           text("gameMenu", zk::gameMenuTitle) + text("hitPoints", zk::hitPointsLabel) +
           text("energy", zk::energyLabel) + "};\n";
}

// The computer player's strengths, weakest first, as the command line names them.
std::string strengths() {
    std::string out = "export const strengthNames = [";
    for (const zk::Strength strength : zk::everyStrength) {
        out += quoted(zk::nameOf(strength)) + ", ";
    }
    return out + "];\nexport const defaultStrength = " + quoted(zk::nameOf(zk::defaultStrength)) +
           ";\n";
}

// The name rule as data the page applies: which characters a name may hold and how many.
// Found by asking the game's own check, so the page follows it wherever it changes.
std::string nameRule() {
    std::string characters;
    for (int c = 1; c < 256; ++c) {
        if (zk::passesNameChecks(std::string(1, static_cast<char>(c)))) {
            characters += static_cast<char>(c);
        }
    }
    std::size_t longest = 0;
    while (zk::passesNameChecks(std::string(longest + 1, 'A'))) {
        ++longest;
    }
    const std::string fileName = zk::savedGameFileName("A");
    std::string out = "export const savedGameRule = {\n";
    out += "  extension: " + quoted(fileName.substr(1)) + ",\n";
    out += "  longestName: " + std::to_string(longest) + ",\n";
    // Code page 437 codes, as the bytes a name holds.
    out += "  nameCodes: [";
    for (const char c : characters) {
        out += std::to_string(static_cast<unsigned char>(c)) + ",";
    }
    out += "],\n";
    out += "  recordLength: " + std::to_string(zk::savedGameRecordLength) + ",\n";
    out += "  identification: " + quoted(zk::savedGameIdentification) + ",\n};\n";
    return out;
}

// The game's verdict on names a player could type, for the page's tests to hold its rule to.
std::string nameVerdicts() {
    constexpr std::string_view samples[] = {
        "A",    "round1", "ABCDEFGH", "ABCDEFGHI", "TWO WORD", " ",        "a.b",
        "x*",   "q?",     "\"q\"",    "a+b",       "a,b",      "a:b",      "a;b",
        "<a>",  "a=b",    "[a]",      "a|b",       "tab\t",    "~!@#$%^&", "-_{}()'`",
        "\x7f", "",       "C:NAME",   "DIR/N",     "DIR\\N",
    };
    std::string out = "export const nameVerdicts = [\n";
    for (const std::string_view typed : samples) {
        out += "  [" + quoted(typed) + ", " + (zk::passesNameChecks(typed) ? "true" : "false") +
               "],\n";
    }
    return out + "];\n";
}

}  // namespace

int main() {
    std::string out =
        "// Made by the build from the game's own tables; edit src/page_tables.cpp instead.\n";
    out += glyphs() + palette() + sharedLayout() + pcKeys() + screenTexts() + strengths() +
           nameRule() + nameVerdicts();
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
