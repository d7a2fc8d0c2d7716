/*
 * Checks which seat's keys a console accepts, first through admits() alone and then through the
 * key readers and the sleep on a scripted platform. A gate holds a rule for each seat, and a
 * KeyGateScope puts it on a console until the scope ends. Keys with no seat given count as the
 * keyboard's, while as(), guest() and seated() mark them as another's. With no scope open, the
 * console refuses the guest and the computer.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/key_gate.h"
#include "console/keyboard.h"
#include "console/line_input.h"
#include "support/scripted_platform.h"

namespace zk {
namespace {

// Only the guest's rule is set here and in continueGate, so the keyboard keeps its default: its
// '7' passes continueGate although the guest may type just '1' there.
constexpr KeyGate lineGate{.guest = {.admits = Admits::LineKeys}};
constexpr KeyGate continueGate{.guest = {.admits = Admits::Only, .keys = "1"}};
// The same seven keys are denied to the keyboard and given to the computer, so they can come from
// one seat only. Everything else, such as 'p', stays with the keyboard.
constexpr KeyGate computerSideGate{
    .keyboard = {.admits = Admits::AllBut, .keys = "4685792"},
    .guest = {.admits = Admits::Nothing},
    .computer = {.admits = Admits::Only, .keys = "4685792"},
};

Key as(KeySeat seat, Key key) {
    key.seat = seat;
    return key;
}

Key guest(Key key) {
    return as(KeySeat::Guest, key);
}

TEST(KeyGate, AdmitsWhatEachSeatMayTypeWhereTheKeyIsRead) {
    struct Case {
        const char* what;
        KeyGate gate;
        Key key;
        bool admitted;
    };
    // Character 127 is refused in the guest's line while 0x8E passes, so the upper half of the
    // code page counts as text. Scan keys match no listed character: Up therefore passes the
    // keyboard's AllBut rule and fails the computer's Only rule.
    const Case cases[] = {
        {"keyboard anywhere", keyboardOnly, key::ctrlC, true},
        {"guest at a menu", keyboardOnly, guest(key::ch('1')), false},
        {"guest's modifier-free scan key at a menu", keyboardOnly, guest(key::up), false},
        {"computer at a menu", keyboardOnly, as(KeySeat::Computer, key::ch('4')), false},
        {"guest letter in its line", lineGate, guest(key::ch('B')), true},
        {"guest code page glyph", lineGate, guest(Key{0x8E, 0}), true},
        {"guest Enter", lineGate, guest(key::enter), true},
        {"guest Backspace", lineGate, guest(key::backspace), true},
        {"guest Esc", lineGate, guest(key::esc), true},
        {"guest Tab", lineGate, guest(key::tab), true},
        {"guest Left", lineGate, guest(key::left), true},
        {"guest Del", lineGate, guest(key::del), true},
        {"guest Ins", lineGate, guest(key::ins), true},
        {"guest Ctrl+C", lineGate, guest(key::ctrlC), false},
        {"guest Ctrl+Break", lineGate, guest(key::ctrlBreak), false},
        {"guest Ctrl+U (Esc's twin)", lineGate, guest(key::ctrl('U')), false},
        {"guest Ctrl+A (typed as a character)", lineGate, guest(key::ctrl('A')), false},
        {"guest character 127", lineGate, guest(Key{127, 0}), false},
        {"guest Up (refused by the editor)", lineGate, guest(key::up), false},
        {"guest F1 (ignored by the editor)", lineGate, guest(key::f(1)), false},
        {"guest 1 in the pause menu", continueGate, guest(key::ch('1')), true},
        {"guest 2 in the pause menu", continueGate, guest(key::ch('2')), false},
        {"keyboard 7 in the pause menu", continueGate, key::ch('7'), true},
        {"keyboard on the computer's side", computerSideGate, key::ch('2'), false},
        {"keyboard on its own side", computerSideGate, key::ch('x'), true},
        {"keyboard's upper-case letter", computerSideGate, key::ch('X'), true},
        {"keyboard's scan key", computerSideGate, key::up, true},
        {"keyboard's p", computerSideGate, key::ch('p'), true},
        {"computer on its side", computerSideGate, as(KeySeat::Computer, key::ch('2')), true},
        {"computer off its side", computerSideGate, as(KeySeat::Computer, key::ch('x')), false},
        {"computer's scan key", computerSideGate, as(KeySeat::Computer, key::up), false},
        {"guest with the computer on its side", computerSideGate, guest(key::ch('4')), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(admits(c.gate, c.key), c.admitted);
    }
}

struct SeatTest : ::testing::Test {
    ScriptedPlatform platform;
    Console console{platform};
};

// A refused key is taken and dropped by the reader: it is no key there and never ends the
// wait, however it came (queued before or pressed during the wait).
TEST_F(SeatTest, RefusedKeysAreDroppedWhereTheyAreRead) {
    // "47" is queued before the read, then each of three waits brings one key: the computer's '2',
    // the guest's '1' along with a modifier, and the keyboard's 'z'. The reader must go back to
    // waiting after the first two, hence the count of 3.
    platform.pressKeys(seated(KeySeat::Guest, keysOf("47")));
    platform.scriptWait({0, seated(KeySeat::Computer, keysOf("2")), 0});
    platform.scriptWait({0, seated(KeySeat::Guest, keysOf("1")), 1, KeySeat::Guest});
    platform.pressAtWait("z");
    EXPECT_EQ(waitKey(console), "z");
    EXPECT_EQ(platform.waits(), 3);
    EXPECT_TRUE(platform.keyQueue().empty());

    // A poll returns at once, so its empty result alone would not show that both refused keys were
    // taken out; the queue check does.
    platform.pressKeys(seated(KeySeat::Guest, keysOf("ab")));
    EXPECT_EQ(pollKey(console), "");
    EXPECT_TRUE(platform.keyQueue().empty());
}

// A sleep ends at a key-down of a seat that may type here, and runs its time through those
// of any other seat (a guest's modifier key included).
TEST_F(SeatTest, OnlyAKeyDownOfASeatThatMayTypeHereEndsASleep) {
    struct Case {
        const char* what;
        KeyGate gate;
        WaitStep step;
        uint64_t ticksTaken;
    };
    // Each step comes one tick into a one-second sleep of 18 ticks, so 1 means it was cut short
    // and 18 that it ran out. The last two rows show that the seat's kind of rule decides, not the
    // key: the guest's admitted '1' does not wake it, the keyboard's refused '4' does.
    const Case cases[] = {
        {"keyboard", keyboardOnly, {1, keysOf("a"), 0}, 1},
        {"keyboard's modifier", keyboardOnly, {1, {}, 1}, 1},
        {"guest", keyboardOnly, {1, seated(KeySeat::Guest, keysOf("a")), 0}, 18},
        {"guest's modifier", keyboardOnly, {1, {}, 1, KeySeat::Guest}, 18},
        {"computer", keyboardOnly, {1, seated(KeySeat::Computer, keysOf("4")), 0}, 18},
        {"guest with only some keys",
         continueGate,
         {1, seated(KeySeat::Guest, keysOf("1")), 0},
         18},
        {"keyboard that may not press some keys", computerSideGate, {1, keysOf("4"), 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A platform of its own for each case starts the ticks at zero and keeps a key left unread
        // in one case out of the next.
        ScriptedPlatform p;
        Console con{p};
        // The scope needs a name: an unnamed temporary would end on this line, before the sleep
        // runs under its gate.
        const KeyGateScope gate(con, c.gate);
        p.scriptWait(c.step);
        sleepSeconds(con, 1);
        EXPECT_EQ(p.ticks(), c.ticksTaken);
    }
}

// At a guest's line, the guest's control keys never reach the editor: Ctrl+C does not break
// the host's game, and a refused key does not beep. The keyboard's Ctrl+C still breaks.
TEST_F(SeatTest, AGuestTypesItsLineWithoutControlKeys) {
    const KeyGateScope gate(console, lineGate);
    // Only B, O, B and Enter get through, and Enter ends the line. Up would beep if it reached the
    // editor, so the bell count shows that it was dropped earlier.
    platform.pressKeys(
        seated(KeySeat::Guest, typing({"BO", key::ctrlC, key::ctrlBreak, key::up, key::ctrl('A'),
                                       key::ctrl('U'), "B", key::enter})));
    EXPECT_EQ(inputLine(console, "NAME:"), "BOB");
    EXPECT_EQ(platform.bells(), 0);

    // The same gate is still in force; these keys differ only in carrying the keyboard's seat, and
    // the break comes with an 'A' already typed.
    platform.pressKeys({key::ch('A'), key::ctrlC});
    EXPECT_THROW(inputLine(console, "NAME:"), BreakRequested);
}

// Each probe key tells the gates apart: the guest's '1' passes under continueGate alone, and the
// keyboard's '4' fails under computerSideGate alone. The inner scope must therefore restore the
// gate it found, not the console's first one.
TEST_F(SeatTest, AScopeGivesTheOuterGateBack) {
    {
        const KeyGateScope outer(console, computerSideGate);
        {
            const KeyGateScope inner(console, continueGate);
            EXPECT_TRUE(admits(console.gate, guest(key::ch('1'))));
        }
        EXPECT_FALSE(admits(console.gate, key::ch('4')));
    }
    EXPECT_FALSE(admits(console.gate, guest(key::ch('1'))));
    EXPECT_TRUE(admits(console.gate, key::ch('4')));
}

}  // namespace
}  // namespace zk
