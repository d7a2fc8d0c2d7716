#include "screens/pause_menu.h"

#include <array>

#include "console/keyboard.h"
#include "console/text_screen.h"
#include "screens/load_save_screens.h"
#include "screens/menu.h"
#include "screens/screen_texts.h"

namespace zk {

namespace {

constexpr ScreenReach pauseMenuReach{10, 14};
// A network guest may go on with the bout, and choose nothing else of the host's game.
constexpr KeyGate pauseMenuGate{.guest = {.admits = Admits::Only, .keys = "1"}};
// "3.AGAIN" goes on with the bout exactly as "1.CONTINUE" does. Any other key stays.
constexpr std::array pauseChoices{
    MenuChoice<PauseOutcome>{pauseContinueChoice, "1", PauseOutcome::Continue},
    MenuChoice<PauseOutcome>{"2.NEW GAME", "2", PauseOutcome::NewGame},
    MenuChoice<PauseOutcome>{"3.AGAIN", "3", PauseOutcome::Continue},
    MenuChoice<PauseOutcome>{"4.LOAD", "4", PauseOutcome::Stay, runLoadScreen},
    MenuChoice<PauseOutcome>{"5.SAVE", "5", PauseOutcome::Stay, runSaveScreen},
    MenuChoice<PauseOutcome>{"6.HELP", "6", PauseOutcome::Stay, showHelpFromMenu},
    MenuChoice<PauseOutcome>{"7.EXIT", "7", PauseOutcome::Exit},
};

}  // namespace

PauseOutcome runPauseMenu(Game& game, FileLayer& files) {
    Console& console = game.console;
    const KeyGateScope keys(console, pauseMenuGate);
    setScreenReach(console, pauseMenuReach);
    clearScreen(console);
    setColor(console, 1);
    return chooseFrom<PauseOutcome>(game, files, pauseChoices, PauseOutcome::Stay);
}

}  // namespace zk
