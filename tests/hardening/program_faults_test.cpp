// Whole runs of the program that a saved-game failure ends: typed keys lead through the real
// screens into a load or a save that the system refuses, the error screen shows the code, its
// key ends the program, and every saved game in the directory keeps its bytes.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "savegame/file_layer.h"
#include "screens/screen_loop.h"
#include "support/faulty_files.h"
#include "support/lock_holder.h"
#include "support/saved_game_directory.h"
#include "support/screen_dump.h"
#include "support/screen_fixture.h"

namespace zk {
namespace {

using test::directory;
using test::file;
using test::Tree;

// The error screen with its code right after the 24-character label, all in colour 4 on 7.
std::string errorScreen(int code) {
    std::vector<std::string> rows(8);
    rows.insert(rows.end(), {"              S O R R Y", "        THIS GAME IS ERROR NOW.",
                             "        IT SEEMS TO HAVE A BUG.",
                             "            ERROR CODE:  " + std::to_string(code),
                             "         IT WILL BE CLOSED.", "", "              SORRY !!!"});
    return joinRows(rows);
}

// What a whole run left: how it ended, the last image shown, and the keys nobody read.
struct RunResult {
    int end = -1;  // a ProgramEnd, or -1 when the run waited for a key the script did not have
    std::string screen;
    std::string colors;
    std::string keysLeft;
};

// Runs the program from its entry with every key typed up front; `later` keys come at the
// first wait that lasts past the load screen's one-second pause (the result screen's menu,
// which throws away whatever was typed before it).
RunResult runWhole(std::string_view keys, std::string_view later, FileLayer* files) {
    ScriptedPlatform platform;
    platform.press(keys);
    if (!later.empty()) {
        platform.scriptWait(WaitStep{100, keysOf(later)});
    }
    RunResult result;
    try {
        result.end = static_cast<int>(runProgram(platform, files));
    } catch (const ScriptEnded&) {
    }
    if (platform.lastPresented()) {
        result.screen = screenDump(*platform.lastPresented());
        result.colors = colorDump(*platform.lastPresented());
    }
    while (const std::optional<Key> key = platform.keyQueue().pop()) {
        result.keysLeft += static_cast<char>(key->code);
    }
    return result;
}

// Where the run happens: here, or in a child process that is not root (as root, permission
// bits do not bind) or that has only so many descriptors free.
enum class Process : uint8_t { This, Nobody, NoDescriptorFree, OneDescriptorFree };

constexpr char separator = '\x1e';

// The child's limit that leaves exactly `free` descriptor numbers unused below it.
rlim_t limitLeaving(int free) {
    int unused = 0;
    for (int fd = 0;; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1) {
            if (unused == free) {
                return static_cast<rlim_t>(fd);
            }
            ++unused;
        }
    }
}

bool prepareChild(Process process) {
    switch (process) {
        case Process::Nobody: {
            // A run that is not root already has its permission bits bind.
            const gid_t nobody = 65534;
            return ::getuid() != 0 ||
                   (::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0);
        }
        case Process::NoDescriptorFree:
        case Process::OneDescriptorFree: {
            const rlim_t limit = limitLeaving(process == Process::NoDescriptorFree ? 0 : 1);
            const rlimit bounds{limit, limit};
            return ::setrlimit(RLIMIT_NOFILE, &bounds) == 0;
        }
        case Process::This:
            break;
    }
    return true;
}

RunResult runIn(Process process, std::string_view keys, std::string_view later, FileLayer* files) {
    if (process == Process::This) {
        return runWhole(keys, later, files);
    }
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        if (!prepareChild(process)) {
            ::_exit(1);
        }
        const RunResult r = runWhole(keys, later, files);
        const std::string report = std::to_string(r.end) + separator + r.screen + separator +
                                   r.colors + separator + r.keysLeft;
        std::size_t done = 0;
        while (done < report.size()) {
            const ssize_t put = ::write(pipeEnds[1], report.data() + done, report.size() - done);
            if (put <= 0) {
                ::_exit(1);
            }
            done += static_cast<std::size_t>(put);
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got = 0; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    std::vector<std::string> fields(1);
    for (const char c : report) {
        if (c == separator) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (fields.size() != 4) {
        ADD_FAILURE() << "child report: " << report;
        return {};
    }
    return RunResult{std::stoi(fields[0]), fields[1], fields[2], fields[3]};
}

using test::LockHolder;

// A new game as far as its first idle frame, then the pause menu.
constexpr std::string_view intoPause = "1ANN\rBOB\r\rp";

// What stands in the game's way besides the directory's contents.
struct Obstacle {
    Process process = Process::This;
    int lock = 0;                 // held on SLOT1.ZKF by another process
    test::Fault fault;            // put in the system's place when it names a call
    mode_t directoryMode = 0777;  // every case's process must reach the directory
};

struct Case {
    const char* label;
    int code;
    Tree before;
    std::string keys;   // typed from the start; "x" closes the error screen, "y" must stay
    std::string later;  // typed at the result screen
    Obstacle obstacle;
};

using ProgramFaults = test::SavedGameDirectory;

TEST_F(ProgramFaults, EveryFileFailureEndsOnTheErrorScreenAndKeepsTheSavedGames) {
    const std::string slot = test::savedImage();
    const Tree two{{"SLOT1.ZKF", file(slot)}, {"OTHER.ZKF", file("other game", 0600)}};
    const Tree readOnly{{"SLOT1.ZKF", file(slot, 0444)}, {"OTHER.ZKF", file("other game")}};
    const Tree unreadable{{"SLOT1.ZKF", file(slot, 0200)}, {"OTHER.ZKF", file("other game")}};
    const Tree directoryInTheWay{{"SLOT1.ZKF", directory()}, {"OTHER.ZKF", file("other game")}};
    const Tree withKnockOut{{"SLOT1.ZKF", file(slot)}, {"KO.ZKF", file(slot)}};
    const Tree notSaved{{"NOTE.ZKF", file("HELLO, WORLD\n")}, {"SLOT1.ZKF", file(slot)}};
    const std::string save = std::string{intoPause} + "5";
    const std::string load = std::string{intoPause} + "4";
    const std::string longName = "1" + std::string(127, 'A') + "\rBOB\r\rp5";
    const Obstacle here{};
    const Obstacle asNobody{Process::Nobody, 0, {}, 0777};
    const Obstacle nobodyInAReadOnlyDirectory{Process::Nobody, 0, {}, 0555};
    const Obstacle saveElsewhere{Process::This, LOCK_EX, {}, 0777};
    const Obstacle loadElsewhere{Process::This, LOCK_SH, {}, 0777};
    const Obstacle noDescriptor{Process::NoDescriptorFree, 0, {}, 0777};
    const Obstacle oneDescriptor{Process::OneDescriptorFree, 0, {}, 0777};
    // The first write of a save is its journal's.
    const Obstacle shortJournalWrite{Process::This, 0, {"pwrite", 1, 0}, 0777};
    const Obstacle diskFull{Process::This, 0, {"pwrite", 1, ENOSPC}, 0777};
    const Obstacle noMemory{Process::This, 0, {"open", 1, ENOMEM}, 0777};
    // The game KO.ZKF has player 2 at HP -20: once it is loaded, the bout ends at once.
    const std::string knockOut = load + "ko\r";
    const Case cases[] = {
        {"a save over a read-only file", 75, readOnly, save + "slot1\rxy", "", asNobody},
        {"a pause-menu load of a file nobody may read", 75, unreadable, load + "slot1\rxy", "",
         asNobody},
        {"a new save in a directory nobody may write", 75, two, save + "slot2\rxy", "",
         nobodyInAReadOnlyDirectory},
        {"a save onto a directory in the way", 75, directoryInTheWay, save + "slot1\rxy", "", here},
        {"a main-menu load of a directory in the way", 75, directoryInTheWay, "2slot1\rxy", "",
         here},
        {"a main-menu load from a missing directory", 76, two, "2nodir/slot1\rxy", "", here},
        {"a save into a missing directory", 76, two, save + "nodir\\slot1\rxy", "", here},
        {"a load from a drive", 76, two, "2c:slot1\rxy", "", here},
        {"a main-menu load of a file another save holds", 70, two, "2slot1\rxy", "", saveElsewhere},
        {"a save over a file another load holds", 70, two, save + "slot1\rxy", "", loadElsewhere},
        {"a result-screen load of a file another save holds", 70, withKnockOut, knockOut,
         "3slot1\rxy", saveElsewhere},
        {"a save when the journal takes the last descriptor", 67, two, save + "slot1\rxy", "",
         oneDescriptor},
        {"a load when no descriptor is left", 67, two, "2slot1\rxy", "", noDescriptor},
        {"a short write of the journal of a new save", 61, two, save + "slot2\rxy", "",
         shortJournalWrite},
        {"a full disk in a new save", 61, two, save + "slot2\rxy", "", diskFull},
        {"a load when the system has no memory left", 7, two, "2slot1\rxy", "", noMemory},
        {"a save of a name too long for its record", 59, two, longName + "slot1\rxy", "", here},
        {"a load of a file that is not a saved game", 59, notSaved, "2note\rxy", "", here},
        {"a typed name with a dot", 64, two, "2slot1.zkf\rxy", "", here},
        {"a typed name of nine characters", 64, two, save + "slotslot1\rxy", "", here},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ::chmod(".", 0700);
        test::clearCurrentDirectory();
        test::makeTree(c.before);
        ::chmod(".", c.obstacle.directoryMode);
        test::FaultyFiles failing{c.obstacle.fault};
        const int descriptors = test::openDescriptorCount();
        RunResult result;
        {
            const LockHolder holder{"SLOT1.ZKF", c.obstacle.lock};
            result = runIn(c.obstacle.process, c.keys, c.later,
                           c.obstacle.fault.call.empty() ? nullptr : &failing);
        }
        EXPECT_EQ(result.end, static_cast<int>(ProgramEnd::Failed));
        EXPECT_EQ(result.screen, errorScreen(c.code));
        EXPECT_EQ(result.colors, paint(errorScreen(c.code), '4'));
        // The error screen read one key and the program ended with it, every file closed.
        EXPECT_EQ(result.keysLeft, "y");
        EXPECT_EQ(test::openDescriptorCount(), descriptors);
        ::chmod(".", 0700);
        EXPECT_EQ(test::currentTree(), c.before);
    }
}

}  // namespace
}  // namespace zk
