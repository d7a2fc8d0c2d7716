// A save killed at each of its steps: after the next load of the name the file is exactly the
// old one (or, for a new name, none: the load then leaves its empty file) or exactly the new
// one, and nothing else is left in the directory.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "console/text_screen.h"
#include "savegame/file_layer.h"
#include "screens/load_save_screens.h"
#include "support/run_typed.h"
#include "support/saved_game_directory.h"

namespace zk {
namespace {

using test::file;
using test::Tree;

// Kills its own process with SIGKILL at one step of a save, or halfway through writing the
// journal (or as it starts to).
class KilledAt : public SystemFileLayer {
public:
    KilledAt(std::optional<SaveStep> step, int nth, bool noneWritten = false)
        : step_(step), nth_(nth), noneWritten_(noneWritten) {}

    int openAt(int folder, const std::string& name, int flags, mode_t mode) override {
        const int fd = SystemFileLayer::openAt(folder, name, flags, mode);
        if (name.ends_with(".journal")) {
            journalFd_ = fd;
        }
        return fd;
    }
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override {
        if (!step_ && fd == journalFd_) {
            SystemFileLayer::pwrite(fd, buffer, noneWritten_ ? 0 : count / 2, offset);
            ::raise(SIGKILL);
        }
        return SystemFileLayer::pwrite(fd, buffer, count, offset);
    }
    void reached(SaveStep step) override {
        if (step == step_ && ++seen_ == nth_) {
            ::raise(SIGKILL);
        }
    }

private:
    std::optional<SaveStep> step_;  // none: tear the journal
    int nth_;
    bool noneWritten_;
    int seen_ = 0;
    int journalFd_ = -1;
};

void setFighters(Match& match) {
    match.fighters[0] = Fighter{"ANN", 300, 0, 5, Action::None, 0};
    match.fighters[1] = Fighter{"BOB", -20, 150, 30, Action::None, 0};
}

// Runs the save in a child process; whether the child was killed.
bool saveKilledAt(std::optional<SaveStep> step, int nth, bool noneWritten = false) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        KilledAt files{step, nth, noneWritten};
        TestGame t;
        setScreenMode(t.console, ScreenMode::GameMode);
        t.files = &files;
        setFighters(t.game.match);
        ::_exit(test::runTyped(t, runSaveScreen, "slot1"));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

using SavedGameCrashes = test::SavedGameDirectory;

TEST_F(SavedGameCrashes, KilledSaveLeavesTheOldFileOrTheNewOne) {
    std::string old = test::savedImage() + std::string(300, 'z');
    old.replace(128, 7, std::string("\x05\x00OLDIE", 7));
    std::string saved = old;
    saved.replace(128, 5,
                  std::string("\x03\x00"
                              "ANN",
                              5));
    const Tree existing{{"SLOT1.ZKF", file(old, 0600)}, {"OTHER.ZKF", file("x")}};
    const Tree overwritten{{"SLOT1.ZKF", file(saved, 0600)}, {"OTHER.ZKF", file("x")}};
    const Tree none{{"OTHER.ZKF", file("x")}};
    const Tree loadedEmpty{{"SLOT1.ZKF", file("", 0640)}, {"OTHER.ZKF", file("x")}};
    const Tree created{{"SLOT1.ZKF", file(test::savedImage(), 0640)}, {"OTHER.ZKF", file("x")}};
    struct Case {
        const char* label;
        std::optional<SaveStep> step;
        int nth;
        bool saveStands;
    };
    // A process killed after writing the journal leaves it whole, flushed or not.
    const Case cases[] = {
        {"with the journal just made", SaveStep::JournalCreated, 1, false},
        {"with half the journal written", std::nullopt, 1, false},
        {"with the journal written, not flushed", SaveStep::JournalWritten, 1, true},
        {"at the commit point", SaveStep::Committed, 1, true},
        {"after the first value in place", SaveStep::PieceWritten, 1, true},
        {"in the middle of the values", SaveStep::PieceWritten, 5, true},
        {"with the file flushed, the journal not removed", SaveStep::FileFlushed, 1, true},
        {"with the journal removed", SaveStep::JournalRemoved, 1, true},
    };
    for (const Case& c : cases) {
        for (const bool overFile : {true, false}) {
            SCOPED_TRACE(std::string(c.label) + (overFile ? ", over a file" : ", a new name"));
            test::clearCurrentDirectory();
            test::makeTree(overFile ? existing : none);
            ASSERT_TRUE(saveKilledAt(c.step, c.nth));

            TestGame t;
            setScreenMode(t.console, ScreenMode::GameMode);
            EXPECT_EQ(test::runTyped(t, runLoadScreen, "slot1"), 0);
            const Tree& expected = c.saveStands ? (overFile ? overwritten : created)
                                                : (overFile ? existing : loadedEmpty);
            EXPECT_EQ(test::currentTree(), expected);
            if (c.saveStands) {
                EXPECT_EQ(t.game.match.fighters[0].name, "ANN");
                EXPECT_EQ(t.game.match.fighters[1].column, 30);
            }
        }
    }
}

// A new name's save killed after it made its file and before its journal was whole: the next
// load removes that empty file (by its identity) with the journal, and makes its own.
TEST_F(SavedGameCrashes, NewNameCutOffBeforeItsJournalLeavesNoFileOfItsOwn) {
    for (const bool half : {false, true}) {
        SCOPED_TRACE(half ? "half the journal written" : "none of the journal written");
        test::clearCurrentDirectory();
        ASSERT_TRUE(saveKilledAt(std::nullopt, 1, !half));
        const int made = ::open("SLOT1.ZKF", O_PATH | O_NOFOLLOW);
        ASSERT_GE(made, 0);

        TestGame t;
        setScreenMode(t.console, ScreenMode::GameMode);
        EXPECT_EQ(test::runTyped(t, runLoadScreen, "slot1"), 0);
        struct stat left {};
        ASSERT_EQ(::fstat(made, &left), 0);
        ::close(made);
        EXPECT_EQ(left.st_nlink, 0u) << "the cut-off save's file is still named";
        EXPECT_EQ(test::currentTree(), (Tree{{"SLOT1.ZKF", file("", 0640)}}));
    }
}

}  // namespace
}  // namespace zk
