/*
 * Draws a menu from a table of choices and turns one key into an outcome. The chosen row's screen,
 * if it has one, runs to its end before the outcome is returned. Nothing loops here, so a menu
 * that should stay open is called again by its caller.
 */
#include "screens/menu.h"

#include <string>

#include "console/keyboard.h"
#include "console/text_screen.h"
#include "screens/help_screen.h"

namespace zk {

template <typename Outcome>
Outcome chooseFrom(Game& game, FileLayer& files,
                   std::span<const MenuChoice<std::type_identity_t<Outcome>>> choices,
                   Outcome otherKey) {
    Console& console = game.console;
    printLine(console, "");
    for (const MenuChoice<Outcome>& choice : choices) {
        printLines(console, {choice.label, ""});
    }
    const std::string key = waitKey(console);
    for (const MenuChoice<Outcome>& choice : choices) {
        if (key == choice.key) {
            if (choice.screen != nullptr) {
                choice.screen(game, files);
            }
            return choice.outcome;
        }
    }
    return otherKey;
}

// The template's body is visible only in this source file, so another Outcome type needs its own
// instantiation here.
template Next chooseFrom(Game&, FileLayer&, std::span<const MenuChoice<Next>>, Next);
template PauseOutcome chooseFrom(Game&, FileLayer&, std::span<const MenuChoice<PauseOutcome>>,
                                 PauseOutcome);

void showHelpFromMenu(Game& game, FileLayer& /*files*/) {
    showHelpScreen(game);
}

}  // namespace zk
