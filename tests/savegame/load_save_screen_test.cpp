// The load and save screens as a player sees them.

#include <cerrno>
#include <cstdio>
#include <string>

#include "console/text_screen.h"
#include "screens/load_save_screens.h"
#include "support/faulty_files.h"
#include "support/run_typed.h"
#include "support/saved_game_directory.h"
#include "support/screen_dump.h"
#include "support/test_game.h"

namespace zk {
namespace {

using test::directory;
using test::file;
using test::Tree;

using test::Screen;

// Runs the load and save screens on a test console and compares what they leave there. A test lays
// out a directory, queues the typed keys, runs one screen and then checks the whole text dump,
// with the ticks, colors or files where they matter. The keys are queued before the screen runs,
// since it reads them as it goes. The fighters set here are the ones test::savedImage() holds, so
// a save can be compared with it byte for byte.
struct ScreenGame : TestGame {
    ScreenGame() {
        setScreenMode(console, ScreenMode::GameMode);
        setColor(console, 1, 7);
        game.match.fighters[0] = Fighter{"ANN", 300, 0, 5, Action::None, 0};
        game.match.fighters[1] = Fighter{"BOB", -20, 150, 30, Action::None, 0};
    }
};

using LoadSaveScreens = test::SavedGameDirectory;

// Only names a typed name can open are listed: small letters, a dot in the stem or nine
// characters can never be typed, and hidden names (a save's journal) never show.
TEST_F(LoadSaveScreens, LoadListsTheSavedGamesAndLoads) {
    test::makeTree({{"B.ZKF", file(test::savedImage())},
                    {"A1.ZKF", file("")},
                    {"a.zkf", file("")},
                    {"Mixed.ZKF", file("")},
                    {"NINECHARS.ZKF", file("")},
                    {"A.B.ZKF", file("")},
                    {"NOTES.TXT", file("")},
                    {"D.ZKF", directory()},
                    {".HIDDEN.ZKF", file("")},
                    {".B.ZKF.journal", file("")}});
    ScreenGame t;
    // The constructor already names this fighter ANN, the name in the saved image. Without another
    // name here, the check after the load would pass even if nothing had been read.
    t.game.match.fighters[0].name = "OLD";
    t.platform.press("b\r");
    test::runScreen(t, runLoadScreen);

    EXPECT_EQ(screenDump(t.console), R"(

-------------ZARN KEVOT 2009------------

LOADING GAME.....

A1.ZKF
B.ZKF


FILE NAME:b

 Loading is ready!
)");
    EXPECT_EQ(t.game.match.fighters[0].name, "ANN");
    EXPECT_EQ(t.platform.ticks(), 18u);  // the one-second wait
}

TEST_F(LoadSaveScreens, ListingThatCannotBeReadPrintsNothing) {
    test::makeTree({{"A.ZKF", file("")}});
    // The first directory listing fails with EIO. A.ZKF is there but does not show, and the prompt
    // still comes up, so a failed listing costs the player only the list.
    test::FaultyFiles unreadable{{"listDirectory", 1, EIO}};
    ScreenGame t;
    t.files = &unreadable;
    t.platform.press("\r");
    test::runScreen(t, runSaveScreen);

    EXPECT_EQ(screenDump(t.console), R"(

-------------ZARN KEVOT 2009------------

 SAVE GAME.....


FILE NAME:
)");
}

TEST_F(LoadSaveScreens, SaveHasItsOwnTexts) {
    test::makeTree({{"A.ZKF", file("")}});
    ScreenGame t;
    t.platform.press("slot\r");
    test::runScreen(t, runSaveScreen);

    EXPECT_EQ(screenDump(t.console), R"(

-------------ZARN KEVOT 2009------------

 SAVE GAME.....

A.ZKF

FILE NAME:  slot

Saving is ready!
)");
    EXPECT_EQ(test::readWholeFile("SLOT.ZKF"), test::savedImage());
    EXPECT_EQ(t.platform.ticks(), 18u);
}

TEST_F(LoadSaveScreens, FileOfAnotherKindIsNamedInRedAndStaysInTheListing) {
    // The directory starts empty. Loading "new" makes an empty NEW.ZKF, which holds no
    // identification, and so the screen ends in the red message instead of a loaded game.
    ScreenGame t;
    t.platform.press("new\r");
    test::runScreen(t, runLoadScreen);

    EXPECT_EQ(screenDump(t.console), R"(

-------------ZARN KEVOT 2009------------

LOADING GAME.....



FILE NAME:new

This file is not for this game!
)");
    // Each digit is the text color of one printed character: the heading, prompt and typed name
    // keep color 1, and only the message has color 4.
    EXPECT_EQ(colorDump(t.console), R"(
background 7

11111111111111111.11111.1111111111111111

1111111.111111111



1111.11111111

4444.4444.44.444.444.4444.44444
)");
    EXPECT_EQ(t.console.textColor, 4);
    EXPECT_EQ(t.platform.ticks(), 18u);

    // The name loaded left an empty file behind, and the next listing shows it.
    t.platform.press("\r");
    test::runScreen(t, runLoadScreen);
    EXPECT_EQ(screenDump(t.console), R"(

-------------ZARN KEVOT 2009------------

LOADING GAME.....

NEW.ZKF


FILE NAME:
)");
}

TEST_F(LoadSaveScreens, LongListingScrollsAndAnEmptyNameReturnsAtOnce) {
    struct Case {
        const char* label;
        Screen screen;
        const char* dump;
    };
    // Both dumps are 23 rows long because the heading and first names have scrolled off. The load
    // screen shows 20 names, two blank rows and the prompt; the save screen has one blank row less
    // and so shows 21 names.
    const Case cases[] = {
        {"load", runLoadScreen, R"(
F10.ZKF
F11.ZKF
F12.ZKF
F13.ZKF
F14.ZKF
F15.ZKF
F16.ZKF
F17.ZKF
F18.ZKF
F19.ZKF
F20.ZKF
F21.ZKF
F22.ZKF
F23.ZKF
F24.ZKF
F25.ZKF
F26.ZKF
F27.ZKF
F28.ZKF
F29.ZKF


FILE NAME:
)"},
        {"save", runSaveScreen, R"(
F09.ZKF
F10.ZKF
F11.ZKF
F12.ZKF
F13.ZKF
F14.ZKF
F15.ZKF
F16.ZKF
F17.ZKF
F18.ZKF
F19.ZKF
F20.ZKF
F21.ZKF
F22.ZKF
F23.ZKF
F24.ZKF
F25.ZKF
F26.ZKF
F27.ZKF
F28.ZKF
F29.ZKF

FILE NAME:
)"},
    };
    Tree saves;
    for (int i = 29; i >= 0; --i) {
        char name[16];
        // Two digits make the order of the text the order of the numbers: F09 comes before F10.
        std::snprintf(name, sizeof name, "F%02d.ZKF", i);
        saves[name] = file("");
    }
    test::makeTree(saves);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScreenGame t;
        // A color other than the constructor's 1 shows whether an empty name leaves the color
        // alone.
        t.console.textColor = 9;
        t.platform.press("\r");
        test::runScreen(t, c.screen);

        EXPECT_EQ(screenDump(t.console), c.dump);
        EXPECT_EQ(t.platform.ticks(), 0u);  // no wait
        EXPECT_EQ(t.console.textColor, 9);
        EXPECT_EQ(test::currentTree(), saves);
    }
}

}  // namespace
}  // namespace zk
