#pragma once

// Drawing on the terminal: what it shows, how large it is, and the one write of each frame.
// Used on the game's thread only; the signal handlers just note resizes and resumes.

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "console/platform.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/scroll_view.h"
#include "platform/terminal/tty_modes.h"

namespace zk {

// Colours and character set from the environment: NO_COLOR, COLORTERM, TERM, the locale.
TerminalTraits detectTraits();

class TerminalDisplay {
public:
    // The terminal must outlive the display.
    TerminalDisplay(PreparedTerminal& terminal, TerminalTraits traits);

    // Told just before each frame is written whether it shows the too-small notice and
    // whether it shows a screen scrolled into the terminal, so that keys pressed on seeing it
    // go where it says.
    using ShowingListener = std::function<void(bool notice, bool scrolled)>;
    void onShowing(ShowingListener listener) { showing_ = std::move(listener); }

    // Keeps a copy of the image and draws what changed.
    void present(const DisplayImage& image);
    // Acts on the resizes and resumes the signal handlers noted: the size read again and
    // everything drawn anew.
    void serviceRequests();
    // Whether the terminal shows the too-small notice instead of the grid.
    bool showsNotice() const { return !shown_.notice.empty(); }
    // Moves a scrolled screen's view by a scroll key and draws it: false, and nothing done,
    // for any other key or when no screen is scrolled.
    bool scrollBy(Key key);

private:
    void readSize();
    void writeFrame();

    PreparedTerminal& terminal_;
    TerminalTraits traits_;
    int columns_ = 80;
    int rows_ = 24;
    ShownScreen shown_;
    DisplayImage last_;
    std::vector<Cell> lastCells_;
    ScrollView view_;
    std::optional<ScrolledImage> scrolled_;
    ShowingListener showing_;
};

}  // namespace zk
