#include "fight/frame_loop.h"

#include <array>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "console/clock_chance.h"
#include "console/keyboard.h"
#include "console/text_screen.h"
#include "fight/bout_screen.h"
#include "fight/key_commands.h"
#include "fight/move_model.h"
#include "fight/moves.h"
#include "fight/pace.h"
#include "fight/speed.h"

namespace zk {

namespace {

// The standing figures: the moves' own head, waist and legs, each fighter's arms.
constexpr std::array idleFigure1{head, at(17, -2, "/-|-/", nl), waist, legs};
constexpr std::array idleFigure2{head, at(17, -2, "\\-|-\\ ", nl), waist, legs};

bool acting(const Fighter& fighter) {
    return fighter.action != Action::None;
}

// A fighter who stands still counts every action frame of the other; past the 16-bit range
// the count is held, since any value beyond the last frame number means the same.
void advanceCounter(Fighter& fighter) {
    if (fighter.frameCounter < std::numeric_limits<int16_t>::max()) {
        fighter.frameCounter = static_cast<int16_t>(fighter.frameCounter + 1);
    }
}

void endAction(Fighter& fighter) {
    fighter.action = Action::None;
    fighter.frameCounter = 0;
}

// One step of the fighter's action. A counted move is drawn while the counter is within its
// frames, else it ends undrawn in this frame; DA JUE plays whole and ends in this frame.
void stepFighter(Game& game, Player player) {
    Fighter& fighter = fighterOf(game, player);
    const ActionMove* move = actionMoveOf(player, fighter.action);
    if (move == nullptr) {
        return;
    }
    if (move->whole != nullptr) {
        move->whole(game);
        endAction(fighter);
    } else if (fighter.frameCounter <= move->lastFrame) {
        move->counted(game, static_cast<float>(fighter.frameCounter));
    } else {
        endAction(fighter);
    }
}

// Where every poll is watched (the scripted platform of the tests), each poll is an event
// of its own, one after the other.
AfterKey pollOneByOne(Game& game, uint64_t polls) {
    for (uint64_t poll = 0; poll < polls; ++poll) {
        const KeyText key = pollKey(game.console);
        if (!key.empty()) {
            const AfterKey after = dispatchKey(game, key);
            if (after != AfterKey::Go) {
                return after;
            }
        }
    }
    return AfterKey::Go;
}

// Steps 2 to 5 of a frame: everything between the K.O. test and the restore of page 0.
// Anything but Go ends the frame without that restore.
AfterKey runFrame(Game& game) {
    Console& console = game.console;
    Fighter& p1 = game.match.fighters[0];
    Fighter& p2 = game.match.fighters[1];
    if (p1.ep <= 0) {
        p1.ep = 0;
    }
    if (p2.ep <= 0) {
        p2.ep = 0;
    }
    drawStatusBlock(game);
    if (!acting(p1) && !acting(p2)) {
        drawIdleFigure(game, Player::One);
        drawIdleFigure(game, Player::Two);
        const std::string key = waitKey(console);
        return dispatchKey(game, key);
    }
    if (!acting(p2)) {
        drawIdleFigure(game, Player::Two);
    } else if (!acting(p1)) {
        // Player 2's move is drawn over its own standing figure.
        drawIdleFigure(game, Player::One);
        drawIdleFigure(game, Player::Two);
    }
    stepActions(game);
    // The polls are the frame's clock.
    return runPolls(game, pollsPerFrame(game.match.speedFactor));
}

}  // namespace

AfterKey dispatchKey(Game& game, std::string_view key) {
    const std::string lowered = lowerCase(key);
    if (lowered == "p") {
        switch (game.runPauseMenu(game)) {
            case PauseOutcome::Continue:
                return AfterKey::Resume;
            case PauseOutcome::NewGame:
                return AfterKey::NewGame;
            case PauseOutcome::Exit:
                return AfterKey::Exit;
            case PauseOutcome::Stay:
                break;
        }
    }
    applyKeyCommand(game.match, lowered);
    return AfterKey::Go;
}

AfterKey runPolls(Game& game, uint64_t polls) {
    Console& console = game.console;
    if (console.pollObserver != nullptr) {
        return pollOneByOne(game, polls);
    }
    // The polls stand at their times and the frame waits between them for a key.
    PacedFrame frame = startFrame(console, polls);
    while (const std::optional<KeyText> key = nextFrameKey(console, frame)) {
        const AfterKey after = dispatchKey(game, *key);
        if (after != AfterKey::Go) {
            return after;
        }
    }
    return AfterKey::Go;
}

void stepActions(Game& game) {
    setColor(game.console, 9);
    advanceCounter(game.match.fighters[0]);
    advanceCounter(game.match.fighters[1]);
    stepFighter(game, Player::One);
    stepFighter(game, Player::Two);
}

void drawIdleFigure(Game& game, Player player) {
    setColor(game.console, 9);
    const std::span<const Piece> figure =
        player == Player::One ? std::span<const Piece>(idleFigure1) : idleFigure2;
    drawPieces(game.console, fighterOf(game, player).column, figure);
}

BoutEnd runFrameLoop(Game& game) {
    const KeyGateScope boutKeys(game.console, boutGate(game.sides));
    for (;;) {
        // Every frame, as a frame after the pause menu draws over what the menu left.
        setScreenReach(game.console, boutReach);
        const Match& match = game.match;
        if (match.fighters[0].hp <= 0 || match.fighters[1].hp <= 0) {
            return BoutEnd::KnockOut;
        }
        switch (runFrame(game)) {
            case AfterKey::Go:
                copyPage(game.console, 1, 0);
                break;
            case AfterKey::Resume:
                // The frame is dropped where "p" was read; the next one draws over the menu.
                break;
            case AfterKey::NewGame:
                return BoutEnd::NewGame;
            case AfterKey::Exit:
                return BoutEnd::Exit;
        }
    }
}

}  // namespace zk
