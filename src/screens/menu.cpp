#include "screens/menu.h"

#include <string>

#include "console/keyboard.h"
#include "console/text_screen.h"

namespace zk {

template <typename Outcome>
Outcome chooseFrom(Game& game, std::span<const MenuChoice<std::type_identity_t<Outcome>>> choices,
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
                choice.screen(game);
            }
            return choice.outcome;
        }
    }
    return otherKey;
}

template Next chooseFrom(Game&, std::span<const MenuChoice<Next>>, Next);
template PauseOutcome chooseFrom(Game&, std::span<const MenuChoice<PauseOutcome>>, PauseOutcome);

}  // namespace zk
