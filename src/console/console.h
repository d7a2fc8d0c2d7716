#pragma once

// The console: text screen with its printing rules, pages and colours, and the keyboard,
// clock and chance. All state lives in the Console record; routines are free functions.

#include <array>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/busy.h"
#include "console/errors.h"
#include "console/platform.h"

namespace zk {

enum class Separator : uint8_t { Newline, Semicolon, Comma };

// A key text held in place: empty, one character, or character 0 and a scan code. pollKey
// returns it, so the empty polls of an action frame build nothing.
struct KeyText {
    std::array<char, 2> chars{};
    uint8_t length = 0;

    bool empty() const { return length == 0; }
    // Seen as text only while it lives, so no view outlives its key.
    std::string_view view() const& { return {chars.data(), length}; }
    std::string_view view() const&& = delete;
    operator std::string_view() const& { return view(); }
    operator std::string_view() const&& = delete;

    friend bool operator==(const KeyText& key, std::string_view text) { return key.view() == text; }
};

struct Console {
    explicit Console(Platform& platform);

    Platform& platform;
    KeyQueue& keys;
    PollObserver* pollObserver = nullptr;
    BusyPadding padding;

    ScreenMode mode = ScreenMode::Startup;
    int16_t width = 80;
    int16_t height = 25;
    int16_t row = 1;
    int16_t column = 1;  // width + 1 is the pending column
    uint8_t textColor = 7;
    uint8_t background = 0;
    std::vector<std::vector<Cell>> pages;  // pages[0] is drawn on and shown
    std::optional<EditMark> editMark;
    ScreenReach reach;         // the screen's own, until the mode changes
    bool pageChanged = false;  // page 0 (or what shows of it) changed since the last present

    uint32_t randomState = 327680;  // 24-bit generator state
};

// Text screen.
void setScreenMode(Console& console, ScreenMode mode);
void clearScreen(Console& console);
void locate(Console& console, std::optional<int16_t> row, std::optional<int16_t> column = {});
void setColor(Console& console, int16_t text, std::optional<int16_t> background = {});
void printItem(Console& console, std::string_view text, Separator separator);
void printItem(Console& console, int16_t value, Separator separator);
// A character is a text of one, never the number of its code (a 'x' would print " 120 "):
// pass it as std::string(1, ch). Other integers still take the 16-bit form.
template <typename Character>
requires std::same_as<Character, char>
void printItem(Console& console, Character ch, Separator separator) = delete;
// printItem of a text with the newline separator; most screens are columns of these.
void printLine(Console& console, std::string_view text);
void printLines(Console& console, std::initializer_list<std::string_view> texts);
void tabTo(Console& console, int16_t n);
void copyPage(Console& console, int16_t source, int16_t destination);
// The most of the grid the screen about to be drawn can fill (each screen's own constant),
// so that a display too small asks for that from the start and not as the text grows.
void setScreenReach(Console& console, ScreenReach reach);

// Hands page 0 to the platform if it changed; called before every wait, poll, sleep, delay
// and clock read, so a person sees each character as it is printed and never half a frame.
void presentIfChanged(Console& console);

// Keyboard, clock and chance.

// pollKey's work once there is any: a page to present, an observer or a queued key.
KeyText pollKeyFully(Console& console);

// True while pollKey can find nothing but a key: no page to present, no observer. Only a
// poll that finds something, or what is done with its key, can change that.
inline bool pollSeesOnlyKeys(const Console& console) {
    return !console.pageChanged && console.pollObserver == nullptr;
}

// True when pollKey has nothing to do but return the empty text. Every action frame of a bout
// polls speed-factor times, so this case stays inline and builds nothing.
inline bool pollFindsNothing(const Console& console) {
    return pollSeesOnlyKeys(console) && console.keys.empty();
}

inline KeyText pollKey(Console& console) {
    if (pollFindsNothing(console)) {
        return {};
    }
    return pollKeyFully(console);
}
std::string waitKey(Console& console);
std::string inputLine(Console& console, std::string_view prompt);
void sleepSeconds(Console& console, int32_t n);
float clockSeconds(Console& console);
void reseedRandom(Console& console, double x);
float randomUnit(Console& console);
std::string lowerCase(std::string_view text);

}  // namespace zk
