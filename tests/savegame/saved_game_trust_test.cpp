// What a save folder may hold that the game must not believe: a journal that is not the
// player's, one made for a file that has gone, one left for a file since put elsewhere, and
// names in the listing that no typed name can open.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "console/text_screen.h"
#include "savegame/file_layer.h"
#include "savegame/journal.h"
#include "screens/load_save_screens.h"
#include "support/run_typed.h"
#include "support/saved_game_directory.h"
#include "support/screen_dump.h"

namespace zk {
namespace {

using test::directory;
using test::file;
using test::ScreenRun;
using test::Tree;

constexpr uid_t otherUser = 65534;

FileIdentity identityOf(const struct stat& status) {
    return {status.st_dev, status.st_ino};
}

// A whole journal that would put "EVIL" in record 2 and "\x05\x00" in record 9 of the file at
// path, the name being a symlink or not, exactly as a save of that name would have made it.
std::string journalFor(const char* path) {
    struct stat target {};
    struct stat named {};
    EXPECT_EQ(::stat(path, &target), 0);
    EXPECT_EQ(::lstat(path, &named), 0);
    Journal journal;
    journal.pieces = {{128, std::string("\x04\x00"
                                        "EVIL",
                                        6)},
                      {1024, std::string("\x05\x00", 2)}};
    journal.file = identityOf(target);
    journal.throughLink = S_ISLNK(named.st_mode);
    journal.link = journal.throughLink ? identityOf(named) : FileIdentity{};
    return encodeJournal(journal);
}

void writeFileAt(const char* path, const std::string& bytes, mode_t mode) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL, mode);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::fchmod(fd, mode);
    ::close(fd);
}

// Every name of the current directory as it stands, links and pipes as themselves (a pipe
// is never read): kind, mode, owner and bytes or link text.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot() {
    Snapshot names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        struct stat status {};
        ::lstat(name.c_str(), &status);
        std::string held = std::to_string(status.st_mode) + " " + std::to_string(status.st_uid);
        if (S_ISLNK(status.st_mode)) {
            held += " -> " + std::filesystem::read_symlink(name).string();
        } else if (S_ISREG(status.st_mode)) {
            held += " " + test::readWholeFile(name);
        }
        names[name] = held;
    }
    return names;
}

// Runs the save in a child process killed at the step; whether it was killed there.
bool saveKilledAt(SaveStep killedAt, const char* typed) {
    struct Killing : SystemFileLayer {
        SaveStep step;
        explicit Killing(SaveStep at) : step(at) {}
        void reached(SaveStep reachedStep) override {
            if (reachedStep == step) {
                ::raise(SIGKILL);
            }
        }
    };
    const pid_t pid = ::fork();
    if (pid == 0) {
        Killing files{killedAt};
        TestGame t;
        setScreenMode(t.console, ScreenMode::GameMode);
        t.game.match.fighters[0].name = "ANN";
        t.files = &files;
        ::_exit(test::runTyped(t, runSaveScreen, typed));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

using SavedGameTrust = test::SavedGameDirectory;

// In a folder others may write, another user leaves SLOT.ZKF as a link to the player's
// private file and a whole journal for it, as exact as a save's own: the load refuses the
// link and writes nothing anywhere.
TEST_F(SavedGameTrust, AnotherUsersJournalIsNeverReplayed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a second user can only be made from root";
    }
    const std::string secret = "echo mine\n";
    for (const mode_t shared : {mode_t{0777}, mode_t{01777}}) {
        SCOPED_TRACE(shared);
        test::clearCurrentDirectory();
        ASSERT_EQ(::chmod(".", 0755), 0);
        test::makeTree({{"PROFILE", file(secret, 0600)}, {"SHARED", directory()}});
        ASSERT_EQ(::chmod("SHARED", shared), 0);

        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setgid(otherUser) != 0 || ::setuid(otherUser) != 0 || ::chdir("SHARED") != 0 ||
                ::symlink("../PROFILE", "SLOT.ZKF") != 0) {
                ::_exit(1);
            }
            writeFileAt(".SLOT.ZKF.journal", journalFor("SLOT.ZKF"), 0600);
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user's files";

        ASSERT_EQ(::chdir("SHARED"), 0);
        const ScreenRun load = test::runInFreshGame(runLoadScreen, "slot");
        ASSERT_EQ(::chdir(".."), 0);
        EXPECT_EQ(load.code, 75);  // another user's link in a shared folder is not followed
        EXPECT_EQ(test::readWholeFile("PROFILE"), secret);
        struct stat journal {};
        ASSERT_EQ(::lstat("SHARED/.SLOT.ZKF.journal", &journal), 0);  // not the player's to remove
        EXPECT_EQ(journal.st_uid, otherUser);
    }
}

// A save cut off after its journal stood, then its file removed (as "rm *.ZKF" does, which
// leaves the hidden journal) or another saved game put in its place: the journal is dropped,
// never replayed into what is there now, and the name loads and saves again.
TEST_F(SavedGameTrust, JournalWhoseFileHasGoneIsDropped) {
    std::string other = test::savedImage();
    other.replace(128, 5,
                  std::string("\x03\x00"
                              "EVE",
                              5));
    struct Case {
        const char* label;
        bool existing;  // a save over a file, or of a new name
        SaveStep killedAt;
        std::function<void()> afterwards;
        Tree expected;  // after the next load
    };
    const Case cases[] = {
        {"a new name, its file removed",
         false,
         SaveStep::Committed,
         [] { ::unlink("SLOT.ZKF"); },
         {{"SLOT.ZKF", file("", 0640)}}},
        {"a new name, its file removed before its journal was flushed",
         false,
         SaveStep::JournalWritten,
         [] { ::unlink("SLOT.ZKF"); },
         {{"SLOT.ZKF", file("", 0640)}}},
        {"an overwrite, its file removed",
         true,
         SaveStep::Committed,
         [] { ::unlink("SLOT.ZKF"); },
         {{"SLOT.ZKF", file("", 0640)}}},
        {"an overwrite, another save moved into its place",
         true,
         SaveStep::Committed,
         [&other] {
             writeFileAt("COPY.ZKF", other, 0644);
             ::rename("COPY.ZKF", "SLOT.ZKF");
         },
         {{"SLOT.ZKF", file(other, 0644)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::clearCurrentDirectory();
        if (c.existing) {
            test::makeTree({{"SLOT.ZKF", file(test::savedImage(), 0644)}});
        }
        ASSERT_TRUE(saveKilledAt(c.killedAt, "slot"));
        ASSERT_TRUE(test::currentTree().contains(".SLOT.ZKF.journal"));
        c.afterwards();

        EXPECT_EQ(test::runInFreshGame(runLoadScreen, "slot").code, 0);
        EXPECT_EQ(test::currentTree(), c.expected);
        EXPECT_EQ(test::runInFreshGame(runSaveScreen, "slot").code, 0);
        EXPECT_EQ(test::runInFreshGame(runLoadScreen, "slot").firstName, "CAT");
        EXPECT_EQ(test::currentTree().size(), 1u);
    }
}

// Whatever stands in a journal's place that is not the player's own journal, loads and saves
// go on as if it were not there and leave it as it is; a save then writes in place, over a
// file or into a new one, the same in every case.
TEST_F(SavedGameTrust, JournalNotThePlayersIsLeftAlone) {
    const auto wholeJournalFile = [](mode_t mode) {
        return [mode](const char* journal, const char* target) {
            writeFileAt(journal, journalFor(target), mode);
        };
    };
    using Make = std::function<void(const char* journal, const char* target)>;
    struct Case {
        const char* label;
        Make make;
    };
    const Case cases[] = {
        {"a symlink to a whole journal",
         [](const char* journal, const char* target) {
             writeFileAt((std::string(journal) + ".real").c_str(), journalFor(target), 0600);
             ::symlink((std::string(journal) + ".real").c_str(), journal);
         }},
        {"a directory", [](const char* journal, const char*) { ::mkdir(journal, 0700); }},
        {"a pipe", [](const char* journal, const char*) { ::mkfifo(journal, 0600); }},
        {"another user's whole journal",
         [](const char* journal, const char* target) {
             writeFileAt(journal, journalFor(target), 0600);
             ::chown(journal, otherUser, otherUser);
         }},
        {"a whole journal others may write", wholeJournalFile(0622)},
        {"a whole journal with a second link",
         [](const char* journal, const char* target) {
             writeFileAt(journal, journalFor(target), 0600);
             ::link(journal, (std::string(journal) + ".link").c_str());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::clearCurrentDirectory();
        test::makeTree({{"SLOT.ZKF", file(test::savedImage(), 0644)}});
        c.make(".SLOT.ZKF.journal", "SLOT.ZKF");
        writeFileAt("NEW.ZKF.probe", "", 0600);
        c.make(".NEW.ZKF.journal", "NEW.ZKF.probe");
        ::unlink("NEW.ZKF.probe");
        const Snapshot before = snapshot();

        const ScreenRun load = test::runInFreshGame(runLoadScreen, "slot");
        EXPECT_EQ(load.code, 0);
        EXPECT_EQ(load.firstName, "ANN");
        EXPECT_EQ(snapshot(), before);

        EXPECT_EQ(test::runInFreshGame(runSaveScreen, "slot").code, 0);
        EXPECT_EQ(test::runInFreshGame(runSaveScreen, "new").code, 0);
        Snapshot after = snapshot();
        EXPECT_EQ(test::runInFreshGame(runLoadScreen, "slot").firstName, "CAT");
        EXPECT_EQ(test::runInFreshGame(runLoadScreen, "new").firstName, "CAT");
        after.erase("SLOT.ZKF");
        after.erase("NEW.ZKF");
        Snapshot untouched = before;
        untouched.erase("SLOT.ZKF");
        EXPECT_EQ(after, untouched);
    }
}

// Only names a load can open are listed: no dangling link, no link to a directory or a pipe.
TEST_F(SavedGameTrust, ListingLeavesOutWhatCannotBeOpened) {
    test::makeTree({{"A.ZKF", file(test::savedImage())}, {"SUB", directory()}});
    ASSERT_EQ(::symlink("GONE.ZKF", "DANGLE.ZKF"), 0);
    ASSERT_EQ(::symlink("SUB", "TODIR.ZKF"), 0);
    ASSERT_EQ(::mkfifo("PIPE", 0600), 0);
    ASSERT_EQ(::symlink("PIPE", "TOPIPE.ZKF"), 0);
    ASSERT_EQ(::symlink("A.ZKF", "LINKED.ZKF"), 0);
    TestGame t;
    setScreenMode(t.console, ScreenMode::GameMode);
    t.platform.press("\r");
    test::runScreen(t, runLoadScreen);
    const std::string screen = screenDump(t.console);
    EXPECT_NE(screen.find("\nA.ZKF\nLINKED.ZKF\n"), std::string::npos) << screen;
    for (const char* hidden : {"DANGLE", "TODIR", "TOPIPE", "PIPE"}) {
        EXPECT_EQ(screen.find(hidden), std::string::npos) << hidden;
    }
}

}  // namespace
}  // namespace zk
