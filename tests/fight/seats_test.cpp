/*
 * Checks which fighter a key may move when each side of a bout is held by a person or by the
 * computer. Every key carries the seat it came from, and the holders of the two sides decide
 * whether that seat may play it. Single keys are tried at an idle frame, then keys of two seats
 * are mixed within one attack, and last the console's gate is read after the bout. The frame loop
 * has no normal end here: it runs until the script has no more keys and throws ScriptEnded, and
 * the fighters are inspected after that.
 */
#include <gtest/gtest.h>

#include <string>

#include "bout_fixture.h"
#include "fight/frame_loop.h"
#include "fight/key_commands.h"

namespace zk {
namespace {

// A side left out of the initializer keeps its default holder. With both at the default, player 2
// answers to the keyboard and to the guest alike.
constexpr SideHolders people{};
constexpr SideHolders computer2{.player2 = Holder::Computer};
constexpr SideHolders computer1{.player1 = Holder::Computer};
constexpr SideHolders computers{.player1 = Holder::Computer, .player2 = Holder::Computer};

// One key and its expected effect. The seat is part of the input: with the computer on player 2,
// '4' moves that fighter from the computer's seat but does nothing from the keyboard or the guest.
struct SeatCase {
    const char* what;
    SideHolders sides;
    KeySeat seat;
    char key;
    bool player1Acts;
    bool player2Acts;
    bool pauses;
};

// One key at an idle frame of a bout with the fighters 10 columns apart; a fighter acts if
// its column or its EP changed (a step, or DA JUE spending 40 EP).
const SeatCase seatCases[] = {
    {"people: keyboard 2", people, KeySeat::Keyboard, '2', false, true, false},
    {"people: guest 4", people, KeySeat::Guest, '4', false, true, false},
    {"people: guest 2", people, KeySeat::Guest, '2', false, true, false},
    {"people: guest P", people, KeySeat::Guest, 'P', false, false, true},
    {"people: guest d", people, KeySeat::Guest, 'd', false, false, false},
    {"people: guest x", people, KeySeat::Guest, 'x', false, false, false},
    {"computer 2: keyboard 2", computer2, KeySeat::Keyboard, '2', false, false, false},
    {"computer 2: keyboard 4", computer2, KeySeat::Keyboard, '4', false, false, false},
    {"computer 2: keyboard d", computer2, KeySeat::Keyboard, 'd', true, false, false},
    {"computer 2: keyboard x", computer2, KeySeat::Keyboard, 'x', true, false, false},
    {"computer 2: keyboard p", computer2, KeySeat::Keyboard, 'p', false, false, true},
    {"computer 2: its own 2", computer2, KeySeat::Computer, '2', false, true, false},
    {"computer 2: its own 4", computer2, KeySeat::Computer, '4', false, true, false},
    {"computer 2: computer's p", computer2, KeySeat::Computer, 'p', false, false, false},
    {"computer 2: guest 4", computer2, KeySeat::Guest, '4', false, false, false},
    {"computer 2: guest p", computer2, KeySeat::Guest, 'p', false, false, false},
    {"computer 1: keyboard D", computer1, KeySeat::Keyboard, 'D', false, false, false},
    {"computer 1: keyboard x", computer1, KeySeat::Keyboard, 'x', false, false, false},
    {"computer 1: keyboard 2", computer1, KeySeat::Keyboard, '2', false, true, false},
    {"computer 1: its own x", computer1, KeySeat::Computer, 'x', true, false, false},
    {"demonstration: keyboard d", computers, KeySeat::Keyboard, 'd', false, false, false},
    {"demonstration: keyboard x", computers, KeySeat::Keyboard, 'x', false, false, false},
    {"demonstration: keyboard 4", computers, KeySeat::Keyboard, '4', false, false, false},
    {"demonstration: keyboard 2", computers, KeySeat::Keyboard, '2', false, false, false},
    {"demonstration: keyboard P", computers, KeySeat::Keyboard, 'P', false, false, true},
    {"demonstration: computer d", computers, KeySeat::Computer, 'd', true, false, false},
    {"demonstration: computer 2", computers, KeySeat::Computer, '2', false, true, false},
};

// Relies on both fighters entering the loop with 100 EP; with any other starting value, the rows
// expecting no action would fail.
bool acted(const Fighter& fighter, int16_t column) {
    return fighter.column != column || fighter.ep != 100;
}

TEST(BoutSeats, EachSideTakesTheKeysOfTheSeatThatHoldsIt) {
    for (const SeatCase& c : seatCases) {
        SCOPED_TRACE(c.what);
        BoutGame t;
        int pauses = 0;
        // Stay sends the loop back to the bout, so a pausing key also ends in ScriptEnded, and the
        // counter is the only trace of the visit.
        t.game.runPauseMenu = [&pauses](Game&) {
            ++pauses;
            return PauseOutcome::Stay;
        };
        t.game.sides = c.sides;
        setUpBout(t, 10, 20);
        // The only scripted wait: the loop takes this key, and its next wait finds the script
        // empty and throws.
        t.platform.scriptWait({0, {Key{static_cast<uint8_t>(c.key), 0, c.seat}}, 0});
        EXPECT_THROW(runFrameLoop(t.game), ScriptEnded);
        EXPECT_EQ(acted(t.game.match.fighters[0], 10), c.player1Acts);
        EXPECT_EQ(acted(t.game.match.fighters[1], 20), c.player2Acts);
        EXPECT_EQ(pauses, c.pauses ? 1 : 0);
        // A refused key must be consumed too, or it would remain queued for a later read.
        EXPECT_TRUE(t.platform.keyQueue().empty());
    }
}

// Mid-frame, at the polls: with the computer on player 2, a person hammering its keys
// changes nothing while the computer's own keys, between them, still play.
TEST(BoutSeats, TheComputersKeysPlayAmongThePersonsDroppedOnes) {
    BoutGame t;
    t.game.match.speedFactor = 10.0f;  // QUAN's 5 action frames poll 50 times
    t.game.sides = computer2;
    setUpBout(t, 10, 20);
    t.platform.scriptWait({0, keysOf("s"), 0});  // out of reach: player 1 punches the air
    t.platform.pressAtPoll(1, "2444");
    t.platform.pressKeyAtPoll(1, Key{'4', 0, KeySeat::Computer});
    t.platform.pressAtPoll(1, "666d");
    EXPECT_THROW(runFrameLoop(t.game), ScriptEnded);
    // 5 frames of 10 polls: the dropped keys neither lengthen nor shorten the attack.
    EXPECT_EQ(t.platform.polls(), 50u);
    // The 'd' is queued last, behind the person's refused keys, so the step from 10 to 11 shows
    // that they don't block it.
    EXPECT_EQ(t.game.match.fighters[0].column, 11);
    // One step from 20, made by the computer's single '4'.
    EXPECT_EQ(t.game.match.fighters[1].column, 19);
    EXPECT_EQ(t.game.match.fighters[1].ep, 100);
}

// The loop is left by an exception, so the gate has to be put back during unwinding as well. Both
// answers are the reverse of those during this bout, where the computer's 'd' plays and the
// keyboard's is dropped.
TEST(BoutSeats, TheGateOfABoutEndsWithIt) {
    BoutGame t;
    t.game.sides = computers;
    setUpBout(t, 10, 20);
    EXPECT_THROW(runFrameLoop(t.game), ScriptEnded);
    EXPECT_TRUE(admits(t.console.gate, key::ch('d')));
    EXPECT_FALSE(admits(t.console.gate, Key{'d', 0, KeySeat::Computer}));
}

}  // namespace
}  // namespace zk
