#include "fight/bout.h"

#include "console/clock_chance.h"
#include "fight/bout_screen.h"
#include "fight/frame_loop.h"
#include "fight/pace.h"

namespace zk {

// Names and the speed factor carry over from bout to bout; everything else starts afresh.
BoutEnd startBout(Game& game) {
    Match& match = game.match;
    match.kills = static_cast<int16_t>(match.kills + 1);
    match.fighters[0].column = 5;
    match.fighters[1].column = 30;
    for (Fighter& fighter : match.fighters) {
        fighter.hp = 300;
        fighter.ep = 100;
        fighter.action = Action::None;
        fighter.frameCounter = 0;
    }
    // A game loaded in a run without a speed test still needs the time of one poll.
    timeClockReadOnce(game);
    // Every bout's chance starts from the time of day.
    reseedRandom(game.console, static_cast<double>(clockSeconds(game.console)));
    drawBoutScreen(game);
    return runFrameLoop(game);
}

}  // namespace zk
