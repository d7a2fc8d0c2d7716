#include "screens/result_screen.h"

#include <array>
#include <string>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/text_screen.h"
#include "fight/speed.h"
#include "screens/load_save_screens.h"
#include "screens/menu.h"
#include "screens/screen_texts.h"

namespace zk {

namespace {

// A long winner's name wraps across all 40 columns; the menu's last empty line scrolls the
// text up so that "4.EXIT" stays on row 22 at most.
constexpr ScreenReach resultReach{40, 22};
// "2.AGAIN" starts another bout with the same players; a load, or any other key, draws the
// text part again, judged anew.
constexpr std::array afterBoutChoices{
    MenuChoice<Next>{"1.NEW GAME", "1", Next::PlayerEntry},
    MenuChoice<Next>{"2.AGAIN", "2", Next::Bout},
    MenuChoice<Next>{"3.LOAD GAME", "3", Next::ResultScreen, runLoadScreen},
    MenuChoice<Next>{"4.EXIT", "4", Next::ExitScreen},
};

void flushKeys(Console& console) {
    while (!pollKey(console).empty()) {
    }
}

// Drawn in whatever colour the bout left (the fighters' 9 when it ended in a frame).
void drawKnockOut(Game& game) {
    Console& console = game.console;
    setScreenReach(console, resultReach);
    clearScreen(console);
    locate(console, 8);
    printLines(console, {
                            "        |   /          -------",
                            "        |  /          |       |",
                            "        | /           |       |",
                            "        |/\\           |       |",
                            "        |  \\          |       |",
                            "        |   \\         |       |",
                            "        |    \\    *    -------",
                        });
}

void printScore(Console& console, const Fighter& winner, std::string_view closingLine) {
    printItem(console, winner.name, Separator::Semicolon);
    printLines(console, {winnerLine, "", "WINNER'S SCORE :", ""});
    printLines(console, {winner.name, ""});
    printItem(console, "   HP :", Separator::Semicolon);
    printItem(console, winner.hp, Separator::Newline);
    printLine(console, "");
    printItem(console, "   EP :", Separator::Semicolon);
    printItem(console, winner.ep, Separator::Newline);
    printLines(console, {"", closingLine, ""});
}

// The text part, drawn afresh after every load or stray key, so a load is judged anew.
void drawOutcome(Game& game) {
    Console& console = game.console;
    const Fighter& player1 = game.match.fighters[0];
    const Fighter& player2 = game.match.fighters[1];
    setScreenReach(console, resultReach);
    clearScreen(console);
    setColor(console, 1);
    printLines(console, {"", "-------------ZARN KEVOT 2011------------", ""});
    // The product is taken in 16 bits and wraps: 300 * -110 counts as positive, a double K.O.
    const auto product = static_cast<int16_t>(static_cast<int>(player1.hp) * player2.hp);
    if (product > 0) {
        printLines(console, {" Both of you DIED!", "", " So BEI JU!", ""});
    } else if (player2.hp > 0) {
        printScore(console, player2, " YOU WON ! ! !");
    } else {
        printScore(console, player1, " Congratulation !!!");
    }
}

}  // namespace

Next runResultScreen(Game& game, FileLayer& files) {
    Console& console = game.console;
    const KeyGateScope keys(console, keyboardOnly);
    drawKnockOut(game);
    // Keys hammered in the last frames or during the picture must not choose from the menu.
    flushKeys(console);
    delayUnits(game, 2.0f);
    flushKeys(console);
    Next next = Next::ResultScreen;
    while (next == Next::ResultScreen) {
        drawOutcome(game);
        next = chooseFrom<Next>(game, files, afterBoutChoices, Next::ResultScreen);
    }
    return next;
}

}  // namespace zk
