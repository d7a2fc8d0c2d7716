/*
 * Draws images on the terminal as differences from what it already shows. A presented image is
 * copied, so that a resize, a repaint or a scroll key can draw it again later without the caller.
 * Resizes and repaints arrive as flags in the shared PreparedTerminal; acting on them forgets the
 * shown screen, which makes the next frame a full one.
 */
#include "platform/terminal/terminal_display.h"

#include <langinfo.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/terminal/session_recorder.h"
#include "platform/terminal/terminal_signals.h"

namespace zk {

namespace {

ColorDepth detectDepth() {
    const char* noColor = std::getenv("NO_COLOR");
    const char* colorTerm = std::getenv("COLORTERM");
    const char* term = std::getenv("TERM");
    const std::string_view ct = colorTerm ? colorTerm : "";
    // Checked first, so it overrides COLORTERM and TERM; an empty value counts as unset.
    if (noColor != nullptr && noColor[0] != '\0') {
        return ColorDepth::None;
    }
    if (ct == "truecolor" || ct == "24bit") {
        return ColorDepth::TrueColor;
    }
    if (term != nullptr && std::string_view(term).find("256") != std::string_view::npos) {
        return ColorDepth::Palette256;
    }
    return ColorDepth::Ansi16;
}

// Only the character set is wanted from the locale: the program's own locale stays "C", so
// nothing else (number formats) changes under the other subsystems.
bool localeIsUtf8() {
    const char* current = std::setlocale(LC_ALL, nullptr);
    // Copied, because a later setlocale call may overwrite the string it returned.
    const std::string previous = current ? current : "C";
    std::string codeset;
    if (std::setlocale(LC_ALL, "") != nullptr) {
        codeset = nl_langinfo(CODESET);
    }
    std::setlocale(LC_ALL, previous.c_str());
    std::transform(codeset.begin(), codeset.end(), codeset.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return codeset == "utf-8" || codeset == "utf8";
}

}  // namespace

TerminalTraits detectTraits() {
    TerminalTraits traits;
    traits.depth = detectDepth();
    traits.utf8 = localeIsUtf8();
    const char* term = std::getenv("TERM");  // GNU screen erases in the default colours
    traits.backgroundErase = term == nullptr || !std::string_view(term).starts_with("screen");
    return traits;
}

TerminalDisplay::TerminalDisplay(PreparedTerminal& terminal, TerminalTraits traits)
    : terminal_(terminal), traits_(traits) {
    readSize();
}

void TerminalDisplay::present(const DisplayImage& image) {
    // A null cell pointer becomes an empty vector, so after the first present last_.cells is never
    // null.
    lastCells_ = image.cells != nullptr ? *image.cells : std::vector<Cell>{};
    last_ = image;
    last_.cells = &lastCells_;
    serviceRequests();
    writeFrame();
}

void TerminalDisplay::serviceRequests() {
    // The flags are cleared before the size is read: a resize that comes in between sets its flag
    // again and is handled on the next call.
    const bool resized = terminal_.resized.exchange(false);
    const bool repaint = terminal_.repaint.exchange(false);
    if (!resized && !repaint) {
        return;
    }
    if (resized) {
        readSize();
        if (terminal_.recorder != nullptr) {
            terminal_.recorder->recordResize(columns_, rows_);
        }
    }
    shown_ = ShownScreen{};
    writeFrame();
}

bool TerminalDisplay::scrollBy(Key key) {
    if (!scrolled_ || !isScrollKey(key)) {
        return false;
    }
    scroll(view_, key, *scrolled_);
    writeFrame();
    return true;
}

void TerminalDisplay::readSize() {
    winsize ws{};
    if (ioctl(terminal_.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        columns_ = ws.ws_col;
        rows_ = ws.ws_row;
    } else {
        columns_ = 80;
        rows_ = 24;
    }
}

// The one place a frame leaves for the terminal: the difference the renderer made, in a
// single write, and only while the game holds the terminal.
void TerminalDisplay::writeFrame() {
    // Returning before renderFrame leaves shown_ as it was, so the skipped difference is still
    // found by a later frame.
    if (terminal_.state.load() != Taken || last_.cells == nullptr) {
        return;
    }
    scrolled_ = scrolledImage(last_, view_, columns_, rows_);
    if (scrolled_) {
        // Set only once the image is in its final place: a pointer taken before the assignment
        // would refer to the temporary's cells.
        scrolled_->image.cells = &scrolled_->cells;
    }
    const DisplayImage& image = scrolled_ ? scrolled_->image : last_;
    const std::string bytes = renderFrame(shown_, image, columns_, rows_, traits_);
    if (showing_) {
        // Comes after renderFrame, since showsNotice reads the shown_ just passed to it, and runs
        // even when there are no bytes to write.
        showing_(showsNotice(), scrolled_.has_value());
    }
    if (!bytes.empty()) {
        // Lives to the end of this block, so it covers the whole write.
        const EndSignalsHeld held;
        writeUpdate(terminal_, bytes);
    }
}

}  // namespace zk
