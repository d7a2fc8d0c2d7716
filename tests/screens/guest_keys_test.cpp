#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "screens/pause_menu.h"
#include "screens/result_screen.h"
#include "screens/screen_loop.h"
#include "screens/title_menu.h"
#include "support/scratch_directory.h"
#include "support/screen_dump.h"
#include "support/screen_fixture.h"

namespace zk {
namespace {

// A network guest's keys come from the host's page ahead of time, in bursts; each is judged
// on the screen that reads it.
using ScreenGame = GameOn<RecordingPlatform>;

std::vector<Key> guest(std::initializer_list<Typed> parts) {
    return seated(KeySeat::Guest, typing(parts));
}

bool everShown(const RecordingPlatform& platform, const std::string& text) {
    return std::any_of(platform.shown.begin(), platform.shown.end(), [&](const auto& image) {
        return screenDump(image).find(text) != std::string::npos;
    });
}

bool showsNow(const Console& console, const std::string& text) {
    return screenDump(console).find(text) != std::string::npos;
}

// At player 2's name the guest sends everything at once: its name, the start question's
// answer and player 1's keys with DA JUE. Only the name is typed; the host answers the
// question, and the bout opens with player 1 where it stands, its EP whole.
TEST(GuestKeys, ABurstAtPlayer2sNameTypesTheNameAndNothingElse) {
    CurrentScratchDirectory directory;
    ScreenGame t;
    t.platform.press("ALICE\r");
    t.platform.scriptWait({0, guest({"BOB", key::enter, "Y", key::enter, "ddddwsx"}), 0});
    t.platform.pressAtWait("y\r");
    EXPECT_THROW(runScreens(t.game, t.files, Next::PlayerEntry), ScriptEnded);
    EXPECT_TRUE(everShown(t.platform, " ENTER PERSON 2 NAME:  BOB\n"));
    EXPECT_TRUE(everShown(t.platform, " ARE YOU SURE START?(Y/N): y\n"));
    EXPECT_FALSE(everShown(t.platform, "(Y/N): Y"));
    const Match& match = t.game.match;
    EXPECT_EQ(match.fighters[0].name, "ALICE");
    EXPECT_EQ(match.fighters[1].name, "BOB");
    EXPECT_EQ(match.fighters[0].column, 5);
    EXPECT_EQ(match.fighters[0].ep, 100);
    EXPECT_EQ(match.fighters[0].action, Action::None);
    EXPECT_TRUE(showsNow(t.console, "HP: 300"));  // the bout's first frame waits for a key
    EXPECT_TRUE(t.platform.keyQueue().empty());
}

// In a bout the guest may pause and, in the pause menu, only continue; a burst never goes on
// into the screens the host's keys open after it.
TEST(GuestKeys, ThePauseMenuTakesOnlyContinueFromTheGuest) {
    struct Case {
        const char* what;
        std::vector<Key> guestKeys;  // at the bout's first idle frame
        const char* hostKeys;        // at the next wait, if any
        const char* shownAtTheEnd;
        const char* neverShown;
    };
    const Case cases[] = {
        {"its 5 refused, 666 kept from the host's file name", guest({"p5666"}), "5", "FILE NAME:\n",
         "666"},
        {"its new game and name refused", guest({"p242"}), "1", "HP: 300", "ENTER PERSON"},
        {"its continue taken", guest({"p1"}), "", "HP: 300", "ENTER PERSON"},
        {"its P taken in upper case", guest({"P1"}), "", "HP: 300", "FILE NAME"},
        {"its exit refused", guest({"p7"}), "", "7.EXIT", "GAME  EXIT"},
        {"its again refused", guest({"p3"}), "", "7.EXIT", "ENTER PERSON"},
        {"its help refused", guest({"p6x"}), "", "7.EXIT", "HELP FOR THE GAME"},
        {"its load refused", guest({"p4"}), "", "7.EXIT", "LOADING GAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentScratchDirectory directory;
        ScreenGame t;
        t.game.match.speedFactor = 1.0f;
        t.platform.scriptWait({0, c.guestKeys, 0});
        if (*c.hostKeys != '\0') {
            t.platform.pressAtWait(c.hostKeys);
        }
        EXPECT_THROW(runScreens(t.game, t.files, Next::Bout), ScriptEnded);
        EXPECT_TRUE(showsNow(t.console, c.shownAtTheEnd)) << screenDump(t.console);
        EXPECT_FALSE(everShown(t.platform, c.neverShown));
        EXPECT_TRUE(everShown(t.platform, "1.CONTINUE"));
        EXPECT_EQ(t.game.match.fighters[0].name, "");
        EXPECT_TRUE(t.platform.keyQueue().empty());
    }
}

// Every choice of the host's menus refused from the guest: the menu reads on, and the host's
// own key chooses.
TEST(GuestKeys, NoMenuChoiceIsTheGuests) {
    using Run = std::function<int(ScreenGame&)>;
    const Run mainMenu = [](ScreenGame& t) {
        return static_cast<int>(runMainMenu(t.game, t.files));
    };
    const Run pauseMenu = [](ScreenGame& t) {
        return static_cast<int>(runPauseMenu(t.game, t.files));
    };
    const Run resultScreen = [](ScreenGame& t) {
        Match& match = t.game.match;
        match.fighters[0] = Fighter{"ALICE", 0, 40, 5, Action::None, 0};
        match.fighters[1] = Fighter{"BOB", 57, 120, 30, Action::None, 0};
        match.speedFactor = 1.0f;
        return static_cast<int>(runResultScreen(t.game, t.files));
    };
    struct Case {
        const char* what;
        const Run* run;
        char guestKey;
        char hostKey;
        int expected;
    };
    const Case cases[] = {
        {"main menu: new game", &mainMenu, '1', '4', static_cast<int>(Next::ExitScreen)},
        {"main menu: load", &mainMenu, '2', '4', static_cast<int>(Next::ExitScreen)},
        {"main menu: help", &mainMenu, '3', '4', static_cast<int>(Next::ExitScreen)},
        {"main menu: exit", &mainMenu, '4', '1', static_cast<int>(Next::PlayerEntry)},
        {"pause menu: new game", &pauseMenu, '2', '8', static_cast<int>(PauseOutcome::Stay)},
        {"pause menu: again", &pauseMenu, '3', '8', static_cast<int>(PauseOutcome::Stay)},
        {"pause menu: load", &pauseMenu, '4', '8', static_cast<int>(PauseOutcome::Stay)},
        {"pause menu: save", &pauseMenu, '5', '8', static_cast<int>(PauseOutcome::Stay)},
        {"pause menu: help", &pauseMenu, '6', '8', static_cast<int>(PauseOutcome::Stay)},
        {"pause menu: exit", &pauseMenu, '7', '8', static_cast<int>(PauseOutcome::Stay)},
        {"result: new game", &resultScreen, '1', '4', static_cast<int>(Next::ExitScreen)},
        {"result: again", &resultScreen, '2', '4', static_cast<int>(Next::ExitScreen)},
        {"result: load", &resultScreen, '3', '4', static_cast<int>(Next::ExitScreen)},
        {"result: exit", &resultScreen, '4', '2', static_cast<int>(Next::Bout)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentScratchDirectory directory;
        ScreenGame t;
        t.platform.scriptWait({0, guest({std::string(1, c.guestKey).c_str()}), 0});
        t.platform.pressAtWait(std::string(1, c.hostKey));
        EXPECT_EQ((*c.run)(t), c.expected);
        EXPECT_FALSE(everShown(t.platform, "HELP FOR THE GAME"));
        EXPECT_FALSE(everShown(t.platform, "FILE NAME"));
        EXPECT_EQ(t.platform.stepsLeft(), 0u);
        EXPECT_TRUE(t.platform.keyQueue().empty());
    }
}

// The guest can end nothing of the host's: not with its "4" sent during the title (read at
// the main menu), nor with Ctrl+C or Ctrl+Break at its own name.
TEST(GuestKeys, TheGuestCannotEndTheHostsProgram) {
    RecordingPlatform platform;
    platform.scriptWait({5, guest({"4"}), 1, KeySeat::Guest});
    platform.scriptWait({100, keysOf("1ALICE\r"), 0});
    platform.scriptWait({0, guest({"BO", key::ctrlC, key::ctrlBreak, "B", key::enter}), 0});
    platform.pressAtWait("n\r");
    platform.closeInputAtEnd();
    EXPECT_EQ(runProgram(platform), ProgramEnd::InputClosed);
    EXPECT_TRUE(everShown(platform, " ENTER PERSON 2 NAME:  BOB\n"));
    EXPECT_FALSE(everShown(platform, "*Break*"));
    EXPECT_FALSE(everShown(platform, "GAME  EXIT"));
}

}  // namespace
}  // namespace zk
