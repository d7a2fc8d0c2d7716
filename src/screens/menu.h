#pragma once

// The game's three menus (the main menu, the pause menu, the after-bout menu) as tables: each
// choice's line as printed, the one key that picks it, what it leads to, and the screen it
// runs first, if any. One routine draws any of them and reads the choice.

#include <span>
#include <string_view>
#include <type_traits>

#include "fight/game.h"
#include "savegame/file_layer.h"
#include "screens/next.h"

namespace zk {

template <typename Outcome>
struct MenuChoice {
    std::string_view label;  // printed as it is, "1.NEW GAME"
    std::string_view key;    // compared for exact equality with the key read
    Outcome outcome;
    // Run before the outcome is returned, with the file layer the menu holds.
    void (*screen)(Game& game, FileLayer& files) = nullptr;
};

// Prints an empty line, then each choice's label followed by an empty line, from where the
// cursor is; reads one key with waitKey and returns the outcome of the choice it picks, once
// that choice's screen has run, or `otherKey` for a key that picks none.
template <typename Outcome>
Outcome chooseFrom(Game& game, FileLayer& files,
                   std::span<const MenuChoice<std::type_identity_t<Outcome>>> choices,
                   Outcome otherKey);

extern template Next chooseFrom(Game&, FileLayer&, std::span<const MenuChoice<Next>>, Next);
extern template PauseOutcome chooseFrom(Game&, FileLayer&,
                                        std::span<const MenuChoice<PauseOutcome>>, PauseOutcome);

// The help screen as a menu's screen: it reads no files.
void showHelpFromMenu(Game& game, FileLayer& files);

}  // namespace zk
