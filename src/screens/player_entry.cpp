#include "screens/player_entry.h"

#include <string>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/line_input.h"
#include "console/text_screen.h"
#include "fight/speed.h"
#include "screens/screen_texts.h"

namespace zk {

namespace {

// Long names wrap and scroll the prompts down to the last row of the scroll region.
constexpr ScreenReach playerEntryReach{40, 24};
// A network guest types player 2's name, and nothing else here.
constexpr KeyGate player2NameGate{.guest = {.admits = Admits::LineKeys}};

std::string typePlayer2Name(Console& console) {
    const KeyGateScope keys(console, player2NameGate);
    return inputLine(console, player2NamePrompt);
}

}  // namespace

Next runPlayerEntry(Game& game) {
    Console& console = game.console;
    Match& match = game.match;
    const KeyGateScope keys(console, keyboardOnly);
    std::string answer;
    do {
        match.kills = 0;
        setScreenReach(console, playerEntryReach);
        clearScreen(console);
        printLines(console, {"", "        ZARN KEVOT 2011 Competition", ""});
        match.fighters[0].name = inputLine(console, player1NamePrompt);
        printLine(console, "");
        match.fighters[1].name = typePlayer2Name(console);
        printLine(console, "");
        // A single space keeps the bout screen's names line in shape.
        for (Fighter& fighter : match.fighters) {
            if (fighter.name.empty()) {
                fighter.name.assign(1, ' ');
            }
        }
        answer = inputLine(console, startPrompt);
    } while (answer == "N" || answer == "n");
    printLines(console, {"", " Testing speed, please wait......"});
    match.speedFactor = measureSpeed(game);
    return Next::Bout;
}

}  // namespace zk
