/*
 * Plays typed keys into one screen and turns the outcome into a number: the code of a
 * RuntimeError, or 0 if the screen returns. Other exceptions pass through to the caller.
 */
#include "support/run_typed.h"

#include <string>

#include "console/errors.h"
#include "console/text_screen.h"

namespace zk::test {

void runScreen(TestGame& t, Screen screen) {
    SystemFileLayer system;
    // Without a layer of the test's own, the screen works on real files.
    screen(t.game, t.files != nullptr ? *t.files : system);
}

int runTyped(TestGame& t, Screen screen, std::string_view typed) {
    t.platform.press(std::string{typed} + "\r");
    try {
        runScreen(t, screen);
    } catch (const RuntimeError& error) {
        return error.errorCode;
    }
    return 0;
}

ScreenRun runInFreshGame(Screen screen, std::string_view typed, FileLayer* files,
                         const char* firstName) {
    TestGame t;
    setScreenMode(t.console, ScreenMode::GameMode);
    t.game.match.fighters[0].name = firstName;
    t.game.match.fighters[1].name = "DOG";
    t.files = files;
    ScreenRun run;
    run.code = runTyped(t, screen, typed);
    // Read after the run, so a name the screen replaced shows.
    run.firstName = t.game.match.fighters[0].name;
    return run;
}

}  // namespace zk::test
