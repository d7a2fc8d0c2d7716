// Random sequences of console operations with random arguments. Each operation either works
// or raises error 5, and raises it exactly when its arguments are out of range; an operation
// that raises changes nothing at all; a mode switch, clear, locate or colour change that
// works leaves what it set; the cursor stays within 1..H and 1..W+1.
//
// Input: a setup byte (bit 0: the display cannot show HelpMode, bit 1: nor GameMode), then
// operations: an opcode byte and its arguments. A number argument is a signed byte, or the
// byte 0x80 and a 16-bit little-endian number, so small values and every value are near.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "console/errors.h"
#include "console/text_screen.h"
#include "fuzz_input.h"
#include "same_state.h"
#include "support/screen_dump.h"
#include "support/scripted_platform.h"

namespace zk {
namespace {

using fuzz::check;

int16_t number(fuzz::ByteReader& in) {
    const uint8_t b = in.byte();
    return b == 0x80 ? in.int16() : static_cast<int16_t>(static_cast<int8_t>(b));
}

std::optional<int16_t> maybeNumber(fuzz::ByteReader& in, bool given) {
    return given ? std::optional<int16_t>(number(in)) : std::nullopt;
}

Separator separatorOf(uint8_t b) {
    constexpr Separator all[] = {Separator::Newline, Separator::Semicolon, Separator::Comma};
    return all[b % 3];
}

bool within(std::optional<int16_t> value, int low, int high) {
    return !value || (*value >= low && *value <= high);
}

struct Session {
    ScriptedPlatform platform;
    Console console{platform};
    bool refusesHelp = false;
    bool refusesGame = false;

    bool refuses(ScreenMode mode) const {
        return mode == ScreenMode::HelpMode ? refusesHelp : refusesGame;
    }

    bool shouldFail = false;             // of the operation under way, known before it runs
    std::optional<ConsoleState> before;  // taken only when it should fail: copies are slow

    void expect(bool fails) {
        shouldFail = fails;
        if (fails) {
            before = stateOf(console);
        }
    }

    // Runs one operation read from the input.
    void step(fuzz::ByteReader& in) {
        Console& c = console;
        shouldFail = false;
        before.reset();
        switch (in.byte() % 8) {
            case 0: {
                const ScreenMode mode =
                    (in.byte() & 1) ? ScreenMode::HelpMode : ScreenMode::GameMode;
                expect(mode != c.mode && refuses(mode));
                setScreenMode(c, mode);
                check(c.mode == mode, "the mode is switched");
                return;
            }
            case 1:
                clearScreen(c);
                check(c.row == 1 && c.column == 1, "clearing homes the cursor");
                return;
            case 2: {
                const uint8_t given = in.byte();
                const auto row = maybeNumber(in, given & 1);
                const auto column = maybeNumber(in, given & 2);
                expect(!within(row, 1, c.height) || !within(column, 1, c.width));
                const int16_t oldRow = c.row;
                const int16_t oldColumn = c.column;
                locate(c, row, column);
                check(c.row == row.value_or(oldRow) && c.column == column.value_or(oldColumn),
                      "locate moves to the given values and keeps the others");
                return;
            }
            case 3: {
                const uint8_t given = in.byte();
                const int16_t text = number(in);
                const auto background = maybeNumber(in, given & 1);
                expect(c.mode == ScreenMode::HelpMode || !within(text, 0, 15) ||
                       !within(background, 0, 15));
                const uint8_t oldBackground = c.background;
                setColor(c, text, background);
                check(c.textColor == text && c.background == background.value_or(oldBackground),
                      "the colours are set");
                return;
            }
            case 4: {
                const Separator separator = separatorOf(in.byte());
                printItem(c, in.text(in.byte()), separator);
                return;
            }
            case 5: {
                const Separator separator = separatorOf(in.byte());
                printItem(c, number(in), separator);
                return;
            }
            case 6:
                tabTo(c, number(in));
                return;
            default: {
                const int16_t source = number(in);
                const int16_t destination = number(in);
                const int last = static_cast<int>(c.pages.size()) - 1;
                expect(!within(source, 0, last) || !within(destination, 0, last));
                copyPage(c, source, destination);
                return;
            }
        }
    }
};

void checkShape(const Console& console) {
    check(console.row >= 1 && console.row <= console.height, "cursor row within 1..H");
    check(console.column >= 1 && console.column <= console.width + 1,
          "cursor column within 1..W+1");
    for (const auto& page : console.pages) {
        check(page.size() == static_cast<std::size_t>(console.width * console.height),
              "every page is W x H");
    }
}

}  // namespace
}  // namespace zk

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace zk;
    fuzz::ByteReader in{data, size};
    Session session;
    const uint8_t setup = in.byte();
    session.refusesHelp = (setup & 1) != 0;
    session.refusesGame = (setup & 2) != 0;
    if (session.refusesHelp) {
        session.platform.refuseMode(ScreenMode::HelpMode);
    }
    if (session.refusesGame) {
        session.platform.refuseMode(ScreenMode::GameMode);
    }
    while (!in.done()) {
        try {
            session.step(in);
            fuzz::check(!session.shouldFail, "an argument out of range raises error 5");
        } catch (const RuntimeError& error) {
            fuzz::check(error.errorCode == 5, "a console operation fails with error 5");
            fuzz::check(session.shouldFail, "only an argument out of range raises error 5");
            fuzz::check(fuzz::sameState(stateOf(session.console), *session.before),
                        "a failed operation changes nothing");
        }
        checkShape(session.console);
    }
    return 0;
}
