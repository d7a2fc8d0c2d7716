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
#include "console/text_screen.h"
#include "screens/load_save_screens.h"
#include "support/lock_holder.h"
#include "support/run_typed.h"
#include "support/saved_game_directory.h"
#include "support/test_game.h"

namespace zk {
namespace {

using test::file;
using test::Tree;

using test::Screen;

// Runs a screen with the name typed at its prompt; the error code it raised, or 0.
int runTyped(Screen screen, std::string_view typed) {
    TestGame t;
    setScreenMode(t.console, ScreenMode::GameMode);
    t.game.match.fighters[0].name = "ANN";
    return test::runTyped(t, screen, typed);
}

using test::LockHolder;

using SavedGameProcesses = test::SavedGameDirectory;

TEST_F(SavedGameProcesses, LockHeldByAnotherProcessIsCode70) {
    const Tree saved{{"SLOT1.ZKF", file(test::savedImage())}, {"OTHER.ZKF", file("x")}};
    // A save under a new name in progress elsewhere holds only its journal.
    const Tree newNameSaving{{".SLOT1.ZKF.journal", file("")}, {"OTHER.ZKF", file("x")}};
    struct Case {
        const char* label;
        const Tree& before;
        const char* held;
        int lock;
        int loadCode;
        int saveCode;
    };
    const Case cases[] = {
        {"another save", saved, "SLOT1.ZKF", LOCK_EX, 70, 70},
        {"another load", saved, "SLOT1.ZKF", LOCK_SH, 0, 70},
        {"another save under a new name", newNameSaving, ".SLOT1.ZKF.journal", LOCK_EX, 70, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::clearCurrentDirectory();
        test::makeTree(c.before);
        {
            const LockHolder holder{c.held, c.lock};
            EXPECT_EQ(runTyped(runLoadScreen, "slot1"), c.loadCode);
            EXPECT_EQ(runTyped(runSaveScreen, "slot1"), c.saveCode);
            EXPECT_EQ(test::currentTree(), c.before);
        }
        // Once the other process is done, this one's own locks are all gone too.
        EXPECT_EQ(runTyped(runSaveScreen, "slot1"), 0);
        EXPECT_EQ(runTyped(runLoadScreen, "slot1"), 0);
        EXPECT_EQ(runTyped(runSaveScreen, "slot1"), 0);
        EXPECT_FALSE(test::currentTree().contains(".SLOT1.ZKF.journal"));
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
        int code;
    };
    const Case cases[] = {
        {"a save over a read-only file",
         0777,
         {{"SLOT1.ZKF", file(test::savedImage(), 0444)}},
         runSaveScreen,
         "slot1",
         75},
        {"a load of a file nobody may read",
         0777,
         {{"SLOT1.ZKF", file(test::savedImage(), 0200)}},
         runLoadScreen,
         "slot1",
         75},
        {"a new save in a read-only directory",
         0555,
         {{"OTHER.ZKF", file("x")}},
         runSaveScreen,
         "slot1",
         75},
        {"a load of a missing name in a read-only directory",
         0555,
         {{"OTHER.ZKF", file("x")}},
         runLoadScreen,
         "slot1",
         75},
        // The listing prints nothing and the prompt follows.
        {"a listing of a directory nobody may read", 0333, {}, runLoadScreen, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ::chmod(".", 0700);
        test::clearCurrentDirectory();
        test::makeTree(c.before);
        ::chmod(".", c.directoryMode);
        EXPECT_EQ(runAsNobody(c.screen, c.typed), c.code);
        ::chmod(".", 0700);
        EXPECT_EQ(test::currentTree(), c.before);
    }
}

// The journal cannot be made there, but an overwrite needs none: it is written in place.
TEST_F(SavedGameProcesses, SaveOverAWritableFileInAReadOnlyDirectoryIsWrittenInPlace) {
    test::makeTree({{"SLOT1.ZKF", file(test::savedImage(), 0666)}});
    ::chmod(".", 0555);
    EXPECT_EQ(runAsNobody(runSaveScreen, "slot1"), 0);
    ::chmod(".", 0700);
    TestGame t;
    setScreenMode(t.console, ScreenMode::GameMode);
    EXPECT_EQ(test::runTyped(t, runLoadScreen, "slot1"), 0);
    EXPECT_EQ(t.game.match.fighters[0].name, "ANN");
    EXPECT_EQ(test::currentTree().size(), 1u);
}

}  // namespace
}  // namespace zk
