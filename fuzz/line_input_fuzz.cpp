// The line editor fed key sequences, and the line parser fed raw lines.
//
// Input: a setup byte (bit 0: HelpMode, bit 1: start in the pending column), the start row
// and column, a prompt length and the prompt, then keys: a byte 0 and the scan code after it
// make a key without a character code, any other byte is a character key. Enter, Esc and
// Enter follow, so the line always ends, also after a "Redo from start".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/errors.h"
#include "console/line_input.h"
#include "console/line_value.h"
#include "console/text_screen.h"
#include "fuzz_input.h"
#include "support/scripted_platform.h"

namespace zk {
namespace {

using fuzz::check;

// Keys that edit the line and so can never land in it, nor can the codes the console keeps
// out of a typed line.
bool neverTyped(unsigned char c) {
    switch (c) {
        case 0:
        case 2:
        case 3:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 18:
        case 21:
        case 27:
        case 28:
        case 29:
        case 30:
        case 31:
            return true;
        default:
            return false;
    }
}

// Every picture shown while the line is typed: the edit mark is on a cell of the screen,
// never in the pending column.
struct CheckedPlatform : ScriptedPlatform {
    void present(const DisplayImage& image) override {
        if (image.mark) {
            check(image.mark->row >= 1 && image.mark->row <= image.height,
                  "the edit mark is on a row of the screen");
            check(image.mark->column >= 1 && image.mark->column <= image.width,
                  "the edit mark is never in the pending column");
        }
    }
};

void checkConsole(const Console& console, ScreenMode mode) {
    check(console.mode == mode, "the mode stays");
    const bool game = mode == ScreenMode::GameMode;
    check(console.width == (game ? 40 : 80) && console.height == (game ? 25 : 30), "W x H");
    check(console.pages.size() == (game ? 2u : 1u), "page count");
    for (const auto& page : console.pages) {
        check(page.size() == static_cast<std::size_t>(console.width * console.height), "page size");
    }
    check(console.row >= 1 && console.row <= console.height, "cursor row within 1..H");
    check(console.column >= 1 && console.column <= console.width + 1,
          "cursor column within 1..W+1");
    check(!console.editMark, "no edit mark after the line");
}

void fuzzInputLine(fuzz::ByteReader& in) {
    CheckedPlatform platform;
    Console console{platform};
    const uint8_t setup = in.byte();
    const ScreenMode mode = (setup & 1) ? ScreenMode::HelpMode : ScreenMode::GameMode;
    setScreenMode(console, mode);
    const auto row = static_cast<int16_t>(1 + in.byte() % console.height);
    const auto column = static_cast<int16_t>(1 + in.byte() % console.width);
    if (setup & 2) {
        locate(console, row, console.width);
        printItem(console, "x", Separator::Semicolon);  // leaves the pending column
    } else {
        locate(console, row, column);
    }
    const std::string prompt{in.text(in.byte() % 48)};

    std::size_t queued = 0;
    std::string typed;  // the keys, while each is a plain character
    bool plain = true;
    while (!in.done() && queued + 3 < KeyQueue::capacity) {
        const uint8_t b = in.byte();
        const Key key = b == 0 ? Key{0, in.byte()} : Key{b, 0};
        platform.pressKey(key);
        ++queued;
        plain = plain && key.code >= 32;
        typed += static_cast<char>(key.code);
    }
    platform.pressKeys({key::enter, key::esc, key::enter});

    try {
        const std::string line = inputLine(console, prompt);
        check(line.size() <= 255, "a line of at most 255 characters");
        check(console.column == 1, "the line is ended");
        if (plain) {
            // Only characters were typed: the first 255 make the line, or it is refused and
            // the empty line after it counts.
            const auto value = parseLineValue(std::string_view(typed).substr(0, 255));
            check(line == value.value_or(""), "plain typing gives the parsed line");
            check(typed.size() <= 255 || platform.bells() > 0, "a 256th character beeps");
        }
        for (const char c : line) {
            check(!neverTyped(static_cast<unsigned char>(c)), "no editing key in the line");
        }
    } catch (const BreakRequested&) {
        check(platform.keyQueue().empty(), "a break empties the key queue");
    } catch (const ScriptEnded&) {
        check(false, "inputLine returns once Enter, Esc and Enter are typed");
    }
    checkConsole(console, mode);
}

void fuzzParseLineValue(std::string_view line) {
    const auto value = parseLineValue(line);
    const std::size_t start = line.find_first_not_of(" \t\n");
    const bool quoted = start != std::string_view::npos && line[start] == '"';
    if (!value) {
        check(quoted || line.find(',') != std::string_view::npos, "refused only for a comma");
        return;
    }
    check(line.find(*value) != std::string_view::npos, "the value is part of the line");
    if (quoted) {
        check(value->find('"') == std::string::npos, "a quoted value holds no quote");
    } else {
        check(value->find(',') == std::string::npos, "an unquoted value holds no comma");
        check(value->empty() || (value->back() != ' ' && value->front() != ' '),
              "an unquoted value is trimmed");
    }
}

}  // namespace
}  // namespace zk

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    zk::fuzz::ByteReader in{data, size};
    zk::fuzzInputLine(in);
    zk::fuzzParseLineValue({reinterpret_cast<const char*>(data), size});
    return 0;
}
