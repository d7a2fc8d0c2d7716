// Another user's plants in a folder others may write: a symbolic link or a hard link to the
// player's private file, or a name swapped for such a link while the player saves. Every
// save is refused with the refused write's code and the private file keeps its bytes, in a
// 0777 and a 01777 folder alike, whatever the system's own protection of links; links the
// player made still lead a save where they lead.
//
// The player and the other user are two unprivileged users (no passwd entries needed): each
// runs in a child process that has given up root.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "console/text_screen.h"
#include "savegame/file_layer.h"
#include "screens/load_save_screens.h"
#include "support/run_typed.h"
#include "support/saved_game_directory.h"

namespace zk {
namespace {

constexpr uid_t player = 60001;
constexpr uid_t other = 60002;
constexpr int refusedWrite = 75;
const std::string secret = "export PATH=$HOME/bin:$PATH\n";

// Runs body as user in a child process without root; its exit status (body's result).
int runAs(uid_t user, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 ||
            ::setresuid(user, user, user) != 0) {
            ::_exit(120);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 121;
}

// Loads or saves the typed name in the folder, as the player; the code raised, or 0.
int playerRuns(test::Screen screen, const std::string& folder, const char* typed = "slot") {
    return runAs(player, [&] {
        if (::chdir(folder.c_str()) != 0) {
            return 122;
        }
        TestGame t;
        setScreenMode(t.console, ScreenMode::GameMode);
        t.game.match.fighters[0].name = "CAT";
        return test::runTyped(t, screen, typed);
    });
}

// The scratch folder as root makes it: the player's own HOME with a private file, and the
// shared folders, all of root.
class SavedGameLinks : public test::SavedGameDirectory {
protected:
    void SetUp() override {
        SavedGameDirectory::SetUp();
        if (::geteuid() != 0) {
            GTEST_SKIP() << "two users can only be made from root";
        }
        ::umask(022);
        ASSERT_EQ(::chmod(".", 0755), 0);
        ASSERT_EQ(::mkdir("HOME", 0700), 0);
        ASSERT_EQ(::chown("HOME", player, player), 0);
        writeAs("HOME/PROFILE", secret, player, 0600);
        home = (directoryPath / "HOME").string();
        profile = home + "/PROFILE";
    }

    void writeAs(const std::string& path, const std::string& bytes, uid_t owner, mode_t mode) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
        ASSERT_GE(fd, 0) << path;
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ASSERT_EQ(::fchown(fd, owner, owner), 0);
        ::close(fd);
    }

    // A fresh shared folder of that mode, root's, as /tmp is.
    std::string sharedFolder(mode_t mode) {
        const std::string name = "SHARED" + std::to_string(++folders);
        EXPECT_EQ(::mkdir(name.c_str(), 0755), 0);
        EXPECT_EQ(::chmod(name.c_str(), mode), 0);
        return (directoryPath / name).string();
    }

    std::string home;
    std::string profile;
    int folders = 0;
};

TEST_F(SavedGameLinks, AnotherUsersPlantIsRefusedAndThePrivateFileKeepsItsBytes) {
    using Plant = std::function<void(const std::string& slot)>;
    struct Case {
        const char* label;
        Plant plant;
        bool loadRefused;  // a load of it is refused too (it reads a hard link as the file)
    };
    const Case cases[] = {
        {"another user's symbolic link to the private file",
         [&](const std::string& slot) {
             EXPECT_EQ(runAs(other, [&] { return ::symlink(profile.c_str(), slot.c_str()); }), 0);
         },
         true},
        {"another user's link to the player's own link to it",
         [&](const std::string& slot) {
             ASSERT_EQ(::symlink(profile.c_str(), (slot + ".MINE").c_str()), 0);
             ASSERT_EQ(::lchown((slot + ".MINE").c_str(), player, player), 0);
             EXPECT_EQ(
                 runAs(other, [&] { return ::symlink((slot + ".MINE").c_str(), slot.c_str()); }),
                 0);
         },
         true},
        // Made by root: the system would refuse it to the other user where it protects
        // hard links, and let it be made where it does not.
        {"a hard link to the private file",
         [&](const std::string& slot) { ASSERT_EQ(::link(profile.c_str(), slot.c_str()), 0); },
         false},
        {"another user's file the player may write",
         [&](const std::string& slot) { writeAs(slot, "theirs", other, 0666); }, false},
    };
    for (const mode_t mode : {mode_t{0777}, mode_t{01777}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (mode == 0777 ? ", 0777" : ", 01777"));
            const std::string folder = sharedFolder(mode);
            c.plant(folder + "/SLOT.ZKF");
            struct stat before {};
            ASSERT_EQ(::lstat((folder + "/SLOT.ZKF").c_str(), &before), 0);

            EXPECT_EQ(playerRuns(runSaveScreen, folder), refusedWrite);
            if (c.loadRefused) {
                EXPECT_EQ(playerRuns(runLoadScreen, folder), refusedWrite);
            }
            EXPECT_EQ(test::readWholeFile(profile), secret);
            struct stat after {};
            ASSERT_EQ(::lstat((folder + "/SLOT.ZKF").c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_size, before.st_size);
            EXPECT_NE(::access((folder + "/.SLOT.ZKF.journal").c_str(), F_OK), 0);
        }
    }
}

// The other user swaps the name between a link to the private file and a file of its own as
// fast as it can while the player saves again and again: no save ever reaches the file.
TEST_F(SavedGameLinks, NameSwappedDuringSavesNeverLeadsIntoThePrivateFile) {
    constexpr int saves = 150;
    for (const mode_t mode : {mode_t{0777}, mode_t{01777}}) {
        SCOPED_TRACE(mode);
        const std::string folder = sharedFolder(mode);
        const pid_t swapper = ::fork();
        if (swapper == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(other, other, other) != 0 ||
                ::setresuid(other, other, other) != 0 || ::chdir(folder.c_str()) != 0) {
                ::_exit(1);
            }
            for (;;) {
                ::unlink("L");
                ::symlink(profile.c_str(), "L");
                ::rename("L", "SLOT.ZKF");
                const int fd = ::open("F", O_WRONLY | O_CREAT | O_TRUNC, 0666);
                ::close(fd);
                ::rename("F", "SLOT.ZKF");
            }
        }
        const int refused = runAs(player, [&] {
            if (::chdir(folder.c_str()) != 0) {
                return 255;
            }
            int count = 0;  // at most saves, below 255
            for (int i = 0; i < saves; ++i) {
                TestGame t;
                setScreenMode(t.console, ScreenMode::GameMode);
                t.game.match.fighters[0].name = "CAT";
                count += test::runTyped(t, runSaveScreen, "slot") == refusedWrite ? 1 : 0;
            }
            return count;
        });
        ::kill(swapper, SIGKILL);
        ::waitpid(swapper, nullptr, 0);
        std::printf("%s: %d of %d saves refused\n", mode == 0777 ? "0777" : "01777", refused,
                    saves);
        EXPECT_EQ(test::readWholeFile(profile), secret);
    }
}

// Links the player made lead a save where they lead: in the player's own folder, and in a
// shared one.
TEST_F(SavedGameLinks, ThePlayersOwnLinkIsStillSavedThrough) {
    const std::string shared = sharedFolder(01777);
    for (const std::string& folder : {home, shared}) {
        SCOPED_TRACE(folder);
        const std::string target = home + "/TARGET" + std::to_string(++folders) + ".ZKF";
        EXPECT_EQ(
            runAs(player,
                  [&] {
                      return ::symlink(target.c_str(), (folder + "/SLOT.ZKF").c_str()) == 0 &&
                                     ::close(::open(target.c_str(), O_WRONLY | O_CREAT, 0600)) == 0
                                 ? 0
                                 : 1;
                  }),
            0);
        EXPECT_EQ(playerRuns(runSaveScreen, folder), 0);
        EXPECT_EQ(test::readWholeFile(target).substr(128, 5), std::string("\x03\x00"
                                                                          "CAT",
                                                                          5));
        EXPECT_EQ(playerRuns(runLoadScreen, folder), 0);
        struct stat link {};
        ASSERT_EQ(::lstat((folder + "/SLOT.ZKF").c_str(), &link), 0);
        EXPECT_TRUE(S_ISLNK(link.st_mode));
    }
}

// A typed name's folder on the way is judged as the file is: another user's link to the
// player's folder is not followed, the player's own is.
TEST_F(SavedGameLinks, AFolderOnTheWayIsFollowedOnlyThroughThePlayersOwnLink) {
    const std::string kept = home + "/SLOT.ZKF";
    writeAs(kept, "MY OLD SAVE", player, 0600);
    for (const mode_t mode : {mode_t{0777}, mode_t{01777}}) {
        SCOPED_TRACE(mode);
        const std::string folder = sharedFolder(mode);
        EXPECT_EQ(runAs(other, [&] { return ::symlink(home.c_str(), (folder + "/SUB").c_str()); }),
                  0);
        EXPECT_EQ(playerRuns(runSaveScreen, folder, "sub\\slot"), refusedWrite);
        EXPECT_EQ(playerRuns(runLoadScreen, folder, "sub/slot"), refusedWrite);
        EXPECT_EQ(test::readWholeFile(kept), "MY OLD SAVE");

        EXPECT_EQ(
            runAs(player, [&] { return ::symlink(home.c_str(), (folder + "/MINE").c_str()); }), 0);
        EXPECT_EQ(playerRuns(runSaveScreen, folder, "mine\\slot"), 0);
        EXPECT_EQ(test::readWholeFile(kept).substr(128, 5), std::string("\x03\x00"
                                                                        "CAT",
                                                                        5));
        writeAs(kept + ".new", "MY OLD SAVE", player, 0600);
        ASSERT_EQ(::rename((kept + ".new").c_str(), kept.c_str()), 0);
    }
}

// A save through the player's own link in a 0777 folder cut off after its commit point; the
// other user then puts a link of its own in the name's place, to the private file or to the
// very file the save was for: the next load never replays the journal through it.
TEST_F(SavedGameLinks, JournalIsNeverReplayedThroughAnotherUsersLink) {
    struct KilledAtCommit : SystemFileLayer {
        void reached(SaveStep step) override {
            if (step == SaveStep::Committed) {
                ::raise(SIGKILL);
            }
        }
    };
    for (const bool toTheSavesFile : {false, true}) {
        SCOPED_TRACE(toTheSavesFile ? "to the save's own file" : "to the private file");
        const std::string folder = sharedFolder(0777);
        const std::string target = home + "/TARGET" + std::to_string(folders) + ".ZKF";
        const std::string slot = folder + "/SLOT.ZKF";
        EXPECT_EQ(
            runAs(player,
                  [&] {
                      return ::symlink(target.c_str(), slot.c_str()) == 0 &&
                                     ::close(::open(target.c_str(), O_WRONLY | O_CREAT, 0600)) == 0
                                 ? 0
                                 : 1;
                  }),
            0);
        EXPECT_EQ(runAs(player,
                        [&] {
                            KilledAtCommit files;
                            TestGame t;
                            setScreenMode(t.console, ScreenMode::GameMode);
                            t.files = &files;
                            return ::chdir(folder.c_str()) == 0
                                       ? test::runTyped(t, runSaveScreen, "slot")
                                       : 122;
                        }),
                  121);  // killed
        ASSERT_EQ(::access((folder + "/.SLOT.ZKF.journal").c_str(), F_OK), 0);
        const std::string leadsTo = toTheSavesFile ? target : profile;
        EXPECT_EQ(runAs(other,
                        [&] {
                            return ::unlink(slot.c_str()) == 0 &&
                                           ::symlink(leadsTo.c_str(), slot.c_str()) == 0
                                       ? 0
                                       : 1;
                        }),
                  0);

        EXPECT_EQ(playerRuns(runLoadScreen, folder), refusedWrite);
        EXPECT_EQ(test::readWholeFile(profile), secret);
        EXPECT_EQ(test::readWholeFile(target), "");
        EXPECT_NE(::access((folder + "/.SLOT.ZKF.journal").c_str(), F_OK), 0) << "dropped";
    }
}

}  // namespace
}  // namespace zk
