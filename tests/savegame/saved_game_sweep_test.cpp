// Every I/O call of a save (over a file, and of a new name) and of a recovery, tried: the run
// crashes there, losing all that was not flushed, or that call fails with each error the game
// tells apart. After the next run's load the file is exactly the old one (or none) or exactly
// the new one, nothing else is left, and the failed run raised the code its error is given.

#include <cerrno>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "console/text_screen.h"
#include "savegame/file_errors.h"
#include "screens/load_save_screens.h"
#include "support/flushed_files.h"
#include "support/run_typed.h"

namespace zk {
namespace {

using test::FlushedFiles;
using test::runInFreshGame;
using test::ScreenRun;

// One of each class the game tells apart (the others share a code with one of these), and
// an interrupted call, which reads and writes retry.
constexpr int errorClasses[] = {EINTR, ENOENT,      ENAMETOOLONG, EMFILE, ENOSPC,
                                EFBIG, EWOULDBLOCK, ENOMEM,       EACCES, EIO};

enum class Scenario { Overwrite, NewName, Recovery };

// The disk before the run: an old save of ANN, none, or an overwrite by CAT cut off just
// after its commit point.
FlushedFiles diskFor(Scenario scenario) {
    FlushedFiles files;
    if (scenario != Scenario::NewName) {
        runInFreshGame(runSaveScreen, "slot", &files, "ANN");
        if (scenario == Scenario::Recovery) {
            files.crashAtStep = SaveStep::Committed;
            runInFreshGame(runSaveScreen, "slot", &files);
        }
        files.restart();
    }
    return files;
}

// The run under test: a save by CAT, or the load that recovers the cut-off one.
ScreenRun runScenario(FlushedFiles& files, Scenario scenario) {
    return scenario == Scenario::Recovery ? runInFreshGame(runLoadScreen, "slot", &files, "XXX")
                                          : runInFreshGame(runSaveScreen, "slot", &files);
}

std::set<int> codesFor(int error) {
    std::set<int> codes{0};
    for (const FileStep step :
         {FileStep::Open, FileStep::Create, FileStep::Write, FileStep::Read, FileStep::Other}) {
        codes.insert(fileErrorCode(error, step));
    }
    return codes;
}

TEST(SavedGameSweep, EveryCallCrashedOrFailedLeavesTheOldSaveOrTheNewOne) {
    struct Case {
        const char* label;
        Scenario scenario;
    };
    const Case cases[] = {{"a save over a file", Scenario::Overwrite},
                          {"a save of a new name", Scenario::NewName},
                          {"a recovery", Scenario::Recovery}};
    long tried = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FlushedFiles clean = diskFor(c.scenario);
        const std::optional<std::string> old = clean.bytesOf("SLOT.ZKF");
        ASSERT_EQ(runScenario(clean, c.scenario).code, 0);
        const long calls = clean.calls();
        const std::string saved = clean.bytesOf("SLOT.ZKF").value_or("");
        ASSERT_NE(std::optional<std::string>(saved), old);
        std::printf("%s: %ld calls x %zu outcomes\n", c.label, calls, std::size(errorClasses) + 1);

        for (long k = 1; k <= calls; ++k) {
            std::vector<int> outcomes{0};  // 0: a crash
            outcomes.insert(outcomes.end(), std::begin(errorClasses), std::end(errorClasses));
            for (const int error : outcomes) {
                SCOPED_TRACE("call " + std::to_string(k) + ", error " + std::to_string(error));
                ++tried;
                FlushedFiles files = diskFor(c.scenario);
                files.fault = {k, error};
                const ScreenRun faulted = runScenario(files, c.scenario);
                const std::string faultedTrace = files.trace();
                files.restart();
                const ScreenRun next = runInFreshGame(runLoadScreen, "slot", &files, "XXX");

                EXPECT_EQ(next.code, 0);
                EXPECT_EQ(files.names(), std::vector<std::string>{"SLOT.ZKF"});
                const std::string now = files.bytesOf("SLOT.ZKF").value_or("");
                const bool isOld = now == old.value_or("");  // none: the load left it empty
                const bool isNew = now == saved;
                EXPECT_TRUE(isOld || isNew) << faultedTrace;
                // Unless the file system said the file had gone: its journal is then dropped,
                // as for a file really removed.
                if (c.scenario == Scenario::Recovery && error != ENOENT) {
                    EXPECT_TRUE(isNew) << "a committed save stands; " << faultedTrace;
                }
                if (error != 0) {
                    EXPECT_TRUE(codesFor(error).contains(faulted.code))
                        << faulted.code << "; " << faultedTrace;
                    if (c.scenario != Scenario::Recovery) {
                        EXPECT_EQ(faulted.code == 0, isNew) << faulted.code << "; " << faultedTrace;
                    }
                }
            }
        }
    }
    std::printf("%ld runs\n", tried);
}

// A new name's save whose process is killed at each of its calls (the system keeps all it
// was given): after the next load of the name nothing of the cut-off save is left, neither
// its journal nor the empty file it made, only the whole new save or the load's own file.
TEST(SavedGameSweep, NewNameKilledAtEveryCallLeavesNothingOfItsOwn) {
    FlushedFiles clean;
    ASSERT_EQ(runInFreshGame(runSaveScreen, "slot", &clean).code, 0);
    const std::string saved = clean.bytesOf("SLOT.ZKF").value_or("");
    for (long k = 1; k <= clean.calls(); ++k) {
        SCOPED_TRACE("killed at call " + std::to_string(k));
        FlushedFiles files;
        files.fault = {k, 0, true};
        runInFreshGame(runSaveScreen, "slot", &files);
        const std::string killedTrace = files.trace();
        const std::optional<ino_t> made = files.numberOf("SLOT.ZKF");
        files.restart();

        EXPECT_EQ(runInFreshGame(runLoadScreen, "slot", &files, "XXX").code, 0);
        EXPECT_EQ(files.names(), std::vector<std::string>{"SLOT.ZKF"}) << killedTrace;
        if (files.bytesOf("SLOT.ZKF") != saved) {
            EXPECT_EQ(files.bytesOf("SLOT.ZKF"), "");
            EXPECT_NE(files.numberOf("SLOT.ZKF"), made)
                << "the cut-off save's file; " << killedTrace;
        }
    }
}

}  // namespace
}  // namespace zk
