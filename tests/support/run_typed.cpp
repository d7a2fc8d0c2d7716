#include "support/run_typed.h"

#include <string>

#include "console/errors.h"

namespace zk::test {

int runTyped(TestGame& t, Screen screen, std::string_view typed) {
    t.platform.press(std::string{typed} + "\r");
    try {
        screen(t.game);
    } catch (const RuntimeError& error) {
        return error.errorCode;
    }
    return 0;
}

}  // namespace zk::test
