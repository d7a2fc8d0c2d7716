/*
 * Runs a screen function against a test's game, with the typed keys queued before it starts and a
 * RuntimeError turned into its code; other exceptions pass through.
 */
#include "support/run_typed.h"

#include <string>

#include "console/errors.h"

namespace zk::test {

void runScreen(TestGame& t, Screen screen) {
    SystemFileLayer system;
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

}  // namespace zk::test
