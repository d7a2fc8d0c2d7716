#pragma once

// Every escape sequence the platform writes to the terminal: the fixed ones as a table, in the
// order of the terminal notes (the keyboard protocol, then output), and the routines that
// build the ones with parameters (counts, cursor moves, the pen's colours and attributes).
// What the terminal sends back is read by the key decoder and not written here.

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "console/cell_look.h"
#include "platform/terminal/shown_screen.h"

namespace zk {

inline constexpr std::string_view csiStart = "\x1b[";

// The kitty keyboard protocol. Its flags, pushed after entering the alternate screen and
// popped before leaving it: disambiguate, event types, all keys as escapes, and the typed
// text (so that Shift+digit and other layouts type what their key caps say).
inline constexpr std::string_view keyboardProtocolPush = "\x1b[>27u";
inline constexpr std::string_view keyboardProtocolPop = "\x1b[<1u";
// The protocol's query, then the primary device attributes request every terminal answers.
inline constexpr std::string_view keyboardProtocolQuery = "\x1b[?u\x1b[c";

// Output.
inline constexpr std::string_view alternateScreenEnter = "\x1b[?1049h";
inline constexpr std::string_view alternateScreenLeave = "\x1b[?1049l";
inline constexpr std::string_view cursorHide = "\x1b[?25l";
inline constexpr std::string_view cursorShow = "\x1b[?25h";
inline constexpr std::string_view numericKeypadMode = "\x1b>";
inline constexpr std::string_view synchronizedUpdateBegin = "\x1b[?2026h";
inline constexpr std::string_view synchronizedUpdateEnd = "\x1b[?2026l";
inline constexpr std::string_view sgrReset = "\x1b[0m";
inline constexpr std::string_view eraseDisplay = "\x1b[2J";
inline constexpr std::string_view eraseToLineEnd = "\x1b[K";
// Focus events: the terminal sends CSI I when its window (or a tmux client attaching) takes
// the focus, and CSI O when it loses it.
inline constexpr std::string_view focusEventsOn = "\x1b[?1004h";
inline constexpr std::string_view focusEventsOff = "\x1b[?1004l";

// Sequences written one after the other, joined at compile time: static bytes that a signal
// handler can write.
template <const std::string_view&... parts>
struct Joined {
    static constexpr auto bytes = [] {
        std::array<char, (parts.size() + ...)> out{};
        std::size_t at = 0;
        ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<std::ptrdiff_t>(at)),
          at += parts.size()),
         ...);
        return out;
    }();
    static constexpr std::string_view value{bytes.data(), bytes.size()};
};

// Taking the terminal: the alternate screen, the cursor hidden, numeric keypad mode, focus
// events on.
inline constexpr std::string_view enterSequence =
    Joined<alternateScreenEnter, cursorHide, numericKeypadMode, focusEventsOn>::value;
// Giving it back, after the keyboard protocol's pop and the end of an update an interrupted
// frame left open (each only when there is one): focus events off, the pen reset, the cursor
// shown, the main screen back. Nothing is ended that was not begun.
inline constexpr std::string_view restoreSequence =
    Joined<focusEventsOff, sgrReset, cursorShow, alternateScreenLeave>::value;

// CSI n final, with a count of 1 left out as every terminal takes it.
std::string csi(int n, char final);

// CUP, with a row or column of 1 left out.
std::string cursorTo(int row, int column);

// SGR with the given parameters, ';'-separated.
std::string sgr(std::string_view parameters);

// The bytes of one frame inside a synchronized update; nothing for nothing.
std::string synchronized(std::string_view body);

// Appends the SGR parameter that selects PC colour pc (one of the PC's 16 text colours) as
// foreground or background, in the colour depth the terminal offers.
void appendColor(std::string& out, int pc, bool background, ColorDepth depth);

// SGR that switches the pen to what the cell needs (empty when it already draws it), and the
// pen updated to match; a plain blank needs no foreground.
std::string penChange(Pen& pen, const CellLook& want, ColorDepth depth);

// Cursor moves: the cheapest of the forms that are safe across the cells on the way.
// Whether terminal columns [first, end) of the 1-based row hold, now and when drawn, only
// glyphs known to be one column wide, so that a relative move across them lands where counted.
using Crossable = std::function<bool(int row, int first, int end)>;

// The cheapest bytes from a cursor position to another: an absolute move, or relative moves
// across cells that crossable allows. From an unknown position, CUP.
std::string moveBetween(const Cursor& from, int row, int column, const Crossable& crossable);

}  // namespace zk
