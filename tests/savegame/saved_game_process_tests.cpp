// Saved games as other processes see them: locks held elsewhere, and access refused to a user
// who is not root (as root, permission bits do not bind, so a child gives up root first).

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "console/errors.h"
#include "savegame/load_save_screens.h"
#include "savegame/lock_holder.h"
#include "savegame/saved_game_directory.h"
#include "support/test_game.h"

namespace zk {
namespace {

using test::file;
using test::Tree;

using Screen = void (*)(Game&);

// Runs a screen with the name typed at its prompt; the error code it raised, or 0.
int runTyped(Screen screen, std::string_view typed) {
    TestGame t;
    setScreenMode(t.console, ScreenMode::GameMode);
    t.game.match.fighters[0].name = "ANN";
    t.platform.press(std::string{typed} + "\r");
    try {
        screen(t.game);
    } catch (const RuntimeError& error) {
        return error.errorCode;
    }
    return 0;
}

using test::LockHolder;

using SavedGameProcesses = test::SavedGameDirectory;

TEST_F(SavedGameProcesses, LockHeldByAnotherProcessIsCode70) {
    struct Case {
        const char* label;
        int lock;
        int loadCode;
        int saveCode;
    };
    const Case cases[] = {
        {"another save", LOCK_EX, 70, 70},
        {"another load", LOCK_SH, 0, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::clearCurrentDirectory();
        const Tree before{{"SLOT1.ZKF", file(test::savedImage())}, {"OTHER.ZKF", file("x")}};
        test::makeTree(before);
        {
            const LockHolder holder{"SLOT1.ZKF", c.lock};
            EXPECT_EQ(runTyped(runLoadScreen, "slot1"), c.loadCode);
            EXPECT_EQ(runTyped(runSaveScreen, "slot1"), c.saveCode);
            EXPECT_EQ(test::currentTree(), before);
        }
        // Once the other process is done, this one's own locks are all gone too.
        EXPECT_EQ(runTyped(runLoadScreen, "slot1"), 0);
        EXPECT_EQ(runTyped(runSaveScreen, "slot1"), 0);
        EXPECT_EQ(runTyped(runLoadScreen, "slot1"), 0);
    }
}

// Runs the screen in a child process that is not root; its error code, or 0.
int runAsNobody(Screen screen, std::string_view typed) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const uid_t nobody = 65534;
        if (::getuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
            ::_exit(255);
        }
        ::_exit(runTyped(screen, typed));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SavedGameProcesses, RefusedAccessIsCode75) {
    struct Case {
        const char* label;
        mode_t directoryMode;
        Tree before;
        Screen screen;
        const char* typed;
    };
    const Case cases[] = {
        {"a save over a read-only file",
         0777,
         {{"SLOT1.ZKF", file(test::savedImage(), 0444)}},
         runSaveScreen,
         "slot1"},
        {"a load of a file nobody may read",
         0777,
         {{"SLOT1.ZKF", file(test::savedImage(), 0200)}},
         runLoadScreen,
         "slot1"},
        {"a new save in a read-only directory",
         0555,
         {{"OTHER.ZKF", file("x")}},
         runSaveScreen,
         "slot1"},
        {"a load of a missing name in a read-only directory",
         0555,
         {{"OTHER.ZKF", file("x")}},
         runLoadScreen,
         "slot1"},
        {"a listing of a directory nobody may read", 0333, {}, runLoadScreen, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ::chmod(".", 0700);
        test::clearCurrentDirectory();
        test::makeTree(c.before);
        ::chmod(".", c.directoryMode);
        EXPECT_EQ(runAsNobody(c.screen, c.typed), 75);
        ::chmod(".", 0700);
        EXPECT_EQ(test::currentTree(), c.before);
    }
}

}  // namespace
}  // namespace zk
