#include "screens/error_screen.h"

#include "console/console.h"
#include "console/keyboard.h"
#include "console/text_screen.h"

namespace zk {

namespace {

// Rows 9 to 15; the code's line is as wide as the widest at -32768.
constexpr ScreenReach errorReach{31, 15};

}  // namespace

void showErrorScreen(Console& console, int16_t errorCode) {
    const KeyGateScope keys(console, keyboardOnly);
    // Already GameMode everywhere but on the help screen, so this normally clears nothing.
    setScreenMode(console, ScreenMode::GameMode);
    setScreenReach(console, errorReach);
    clearScreen(console);
    setColor(console, 4, 7);
    locate(console, 9);
    printLines(console, {"              S O R R Y", "        THIS GAME IS ERROR NOW.",
                         "        IT SEEMS TO HAVE A BUG."});
    printItem(console, "            ERROR CODE: ", Separator::Semicolon);
    printItem(console, errorCode, Separator::Newline);
    printLines(console, {"         IT WILL BE CLOSED.", "", "              SORRY !!!"});
    waitKey(console);
}

}  // namespace zk
