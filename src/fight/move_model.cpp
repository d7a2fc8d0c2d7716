/*
 * Plays fighters' moves from tables, so one set of routines serves both players. A counted move
 * advances one frame per call: the caller supplies the number, and any hit is settled before the
 * figure is printed. DA JUE instead keeps its caller waiting through the whole beam and settles
 * its hit last.
 */
#include "fight/move_model.h"

#include "console/text_screen.h"
#include "fight/speed.h"

namespace zk {

namespace {

const MoveFrame* frameNumbered(std::span<const MoveFrame> frames, float frame) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Whole numbers this small are exact in a float, so equality is reliable; 0 or 1.5 matches
        // no frame.
        if (frame == static_cast<float>(i + 1)) {
            return &frames[i];
        }
    }
    return nullptr;
}

void drawBeam(Game& game, int16_t attackerColumn, int16_t defenderColumn, const Beam& beam) {
    Console& c = game.console;
    // Decided once from the column passed in, so the pace stays the same for the whole beam.
    const bool slow = defenderColumn >= beam.slowFrom && defenderColumn <= beam.slowTo;
    // With player 1 at column 10, last is 30 - 10 = 20, and steps 1 to 20 fill columns 16 to 35.
    const auto last = static_cast<int16_t>(beam.lastBase + beam.lastSign * attackerColumn);
    // Nothing is erased between steps: the beam grows over whatever lies in its rows.
    for (int i = beam.firstStep; i <= last; ++i) {
        const auto b = static_cast<int16_t>(attackerColumn + beam.offset + beam.direction * i);
        piece(c, 16, b, "-", nl);
        piece(c, 17, b, "#", nl);
        piece(c, 18, b, "-", nl);
        delayUnits(game, 0.3f);
        if (slow) {
            delayUnits(game, 0.5f);
        }
    }
}

}  // namespace

void playMove(Game& game, Player player, std::span<const MoveFrame> frames, float frame) {
    const MoveFrame* drawn = frameNumbered(frames, frame);
    if (drawn == nullptr) {
        return;
    }
    if (drawn->hit != nullptr) {
        const bool hit = runHitStep(game, player, *drawn->hit);
        drawDefenderHead(game, player, hit);
    }
    drawPieces(game.console, fighterOf(game, player).column, drawn->pieces);
}

void playDaJue(Game& game, Player player, const SpecialMove& move) {
    Console& c = game.console;
    Fighter& self = fighterOf(game, player);
    // The banner starts wherever the cursor is, so it wraps on when the cursor was left
    // behind the status block.
    locate(c, 13);
    printItem(c, self.name, semi);
    printItem(c, "    USE DA JUE ZHAO!", nl);
    self.ep = static_cast<int16_t>(self.ep - 40);
    drawPieces(c, self.column, move.figure);
    drawBeam(game, self.column, fighterOf(game, opponentOf(player)).column, move.beam);
    settleDaJue(game, player);
}

}  // namespace zk
