#include "fight/frame_loop.h"

#include <array>
#include <limits>
#include <span>
#include <string>

#include "fight/bout.h"
#include "fight/bout_screen.h"
#include "fight/key_commands.h"
#include "fight/move_tables.h"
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

using MoveRoutine = void (*)(Game&, float);

struct MoveSet {
    MoveRoutine quan;
    MoveRoutine jian;
    MoveRoutine dao;
    MoveRoutine jump;
    void (*daJue)(Game&);
};

constexpr MoveSet player1Moves{player1Quan, player1Jian, player1Dao, player1Jump, player1DaJue};
constexpr MoveSet player2Moves{player2Quan, player2Jian, player2Dao, player2Jump, player2DaJue};

// One step of a counted move: drawn while the counter is within its frames, else it ends
// undrawn in this frame.
void stepCounted(Game& game, Fighter& fighter, MoveRoutine routine, int16_t lastFrame) {
    if (fighter.frameCounter <= lastFrame) {
        routine(game, static_cast<float>(fighter.frameCounter));
    } else {
        endAction(fighter);
    }
}

void stepFighter(Game& game, Player player, const MoveSet& moves) {
    Fighter& fighter = fighterOf(game, player);
    switch (fighter.action) {
        case Action::Quan:
            stepCounted(game, fighter, moves.quan, 4);
            break;
        case Action::Jian:
            stepCounted(game, fighter, moves.jian, 4);
            break;
        case Action::Dao:
            stepCounted(game, fighter, moves.dao, 4);
            break;
        case Action::Jump:
            stepCounted(game, fighter, moves.jump, 3);
            break;
        case Action::DaJue:
            moves.daJue(game);
            endAction(fighter);
            break;
        case Action::None:
            break;
    }
}

// Polls from `poll` up to `end` with `spins` spins each; returns the first that sees a key,
// or `end`. Kept out of line, so that both runs of a frame's polls go through this one copy
// of the loop and a poll costs the same wherever the compiler would have laid out two.
[[gnu::noinline]] uint64_t pollUntilKey(const KeyQueue& keys, uint64_t poll, uint64_t end,
                                        uint64_t spins) {
    for (; poll < end; ++poll) {
        spin(spins);
        if (!keys.empty()) {
            break;
        }
    }
    return poll;
}

// An action frame's polls from `poll` on while nothing but a key can change what a poll does
// (pollSeesOnlyKeys): each is then pollKey's empty case reduced to the queue's one load, its
// padding spun. Returns the first poll that sees a key, or `polls`. The polls spinning more
// come first, so each run spins a number fixed for the run.
uint64_t pollsFindingNothing(const KeyQueue& keys, const FramePollPadding& padding, uint64_t poll,
                             uint64_t polls) {
    if (poll < padding.spinningMore) {
        poll = pollUntilKey(keys, poll, padding.spinningMore, padding.spins + 1);
        if (poll < padding.spinningMore) {
            return poll;
        }
    }
    return pollUntilKey(keys, poll, polls, padding.spins);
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
    // The polls are the frame's clock: every one is a real look at the keyboard.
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
    const FramePollPadding padding = framePollPadding(console.padding, polls);
    for (uint64_t poll = 0; poll < polls; ++poll) {
        if (pollSeesOnlyKeys(console)) {
            poll = pollsFindingNothing(console.keys, padding, poll, polls);
            if (poll == polls) {
                break;
            }
        } else {
            spin(padding.spinsBefore(poll));
        }
        const KeyText key = pollKeyFully(console);
        if (!key.empty()) {
            const AfterKey after = dispatchKey(game, key);
            if (after != AfterKey::Go) {
                return after;
            }
        }
    }
    return AfterKey::Go;
}

void stepActions(Game& game) {
    setColor(game.console, 9);
    advanceCounter(game.match.fighters[0]);
    advanceCounter(game.match.fighters[1]);
    stepFighter(game, Player::One, player1Moves);
    stepFighter(game, Player::Two, player2Moves);
}

void drawIdleFigure(Game& game, Player player) {
    setColor(game.console, 9);
    const std::span<const Piece> figure =
        player == Player::One ? std::span<const Piece>(idleFigure1) : idleFigure2;
    drawPieces(game.console, fighterOf(game, player).column, figure);
}

BoutEnd runFrameLoop(Game& game) {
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

BoutEnd resumeBout(Game& game) {
    return runFrameLoop(game);
}

}  // namespace zk
