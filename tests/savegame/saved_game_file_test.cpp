// What the load and save screens leave in the directory and in the match.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>

#include "console/errors.h"
#include "console/text_screen.h"
#include "savegame/file_layer.h"
#include "savegame/record_file.h"
#include "screens/load_save_screens.h"
#include "support/faulty_files.h"
#include "support/run_typed.h"
#include "support/saved_game_directory.h"
#include "support/test_game.h"

namespace zk {
namespace {

using test::directory;
using test::file;
using test::image;
using test::Tree;

using test::runTyped;
using test::Screen;

// Runs saves and loads by typed name and checks the error code, the fighters, the directory tree
// and the open descriptors they leave. Most tests are tables: a case sets up its own directory and
// game, runs one screen and compares the result with whole expected trees. Those trees come from
// test::savedImage(), from overlaid(), which puts its values over an older file, or from image(),
// which builds damaged files. The last tests call the open functions directly or make single
// system calls fail.
constexpr std::string_view identification{"\x0a\x00ZK2011FILE", 12};

// The action, the frame counter and the kills are set to values other than zero although a saved
// game has no place for them. The files are still compared with the same savedImage(), so a save
// that let one of them in would fail.
void setFighters(Match& match) {
    match.fighters[0] = Fighter{"ANN", 300, 0, 5, Action::Jump, 3};
    match.fighters[1] = Fighter{"BOB", -20, 150, 30, Action::None, 0};
    match.kills = 7;
}

struct TestGameInGameMode : TestGame {
    TestGameInGameMode() {
        setScreenMode(console, ScreenMode::GameMode);
        setColor(console, 1, 7);
    }
};

// Every byte of the file that is not a value byte of records 1 to 9, from old.
std::string overlaid(std::string old, const std::string& saved) {
    // Records are 128 bytes, so record n starts at (n - 1) * 128 and record 9 at 1024. The
    // identification takes 12 bytes, a name two length bytes and its letters, a number two bytes.
    // The 5 fits only three-letter names such as ANN and BOB.
    const std::pair<std::size_t, std::size_t> values[] = {
        {0, 12}, {128, 5}, {256, 5}, {384, 2}, {512, 2}, {640, 2}, {768, 2}, {896, 2}, {1024, 2}};
    for (const auto& [offset, length] : values) {
        // Equal lengths are exchanged, so the size of old does not change. It must reach past byte
        // 1024, or replace() throws; the callers pass 1500 and 2000 bytes.
        old.replace(offset, length, saved.substr(offset, length));
    }
    return old;
}

// Fills a file with bytes that show any stray write. The values begin 11, 48, 85 and, as 37 is
// odd, each of the 256 occurs once before they repeat. Bytes at the same place in neighboring
// records always differ by 128, so a value written one record off is seen too.
std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 37 + 11) % 256);
    }
    return bytes;
}

using SavedGameFiles = test::SavedGameDirectory;

TEST_F(SavedGameFiles, SaveLeavesExactlyTheseFiles) {
    const std::string old = patterned(2000);
    std::string longName = test::savedImage();
    // 0x7e is 126: two length bytes and 126 letters fill the 128 bytes of record 2 exactly. The
    // replacement is as long as what it replaces, so the records after it stay in place.
    longName.replace(128, 128, std::string("\x7e\x00", 2) + std::string(126, 'N'));
    struct Case {
        const char* label;
        Tree before;
        std::string typed;
        std::string playerOneName;
        int code;
        std::optional<Tree> after;  // none: the directory as it was
    };
    // The limits are tried from both sides. A name of 126 characters fits its record and one of
    // 127 gives error 59, leaving neither a changed file nor a new one. Typed names are taken in
    // either case and stored in capitals, and a backslash separates directories, so "sub\slot1"
    // writes SUB/SLOT1.ZKF.
    const Case cases[] = {
        {"a new file", {}, "slot1", "ANN", 0, Tree{{"SLOT1.ZKF", file(test::savedImage(), 0640)}}},
        {"an overwrite keeps every other byte and the permissions",
         {{"SLOT1.ZKF", file(old, 0640)}, {"OTHER.ZKF", file("x")}},
         "Slot1",
         "ANN",
         0,
         Tree{{"SLOT1.ZKF", file(overlaid(old, test::savedImage()), 0640)},
              {"OTHER.ZKF", file("x")}}},
        {"a name of 126 characters fills its record",
         {},
         "slot1",
         std::string(126, 'N'),
         0,
         Tree{{"SLOT1.ZKF", file(longName, 0640)}}},
        {"into a directory named with a backslash",
         {{"SUB", directory()}},
         "sub\\slot1",
         "ANN",
         0,
         Tree{{"SUB", directory()}, {"SUB/SLOT1.ZKF", file(test::savedImage(), 0640)}}},
        {"a name of 127 characters over a file",
         {{"SLOT1.ZKF", file(old)}, {"OTHER.ZKF", file("x")}},
         "slot1",
         std::string(127, 'N'),
         59,
         std::nullopt},
        {"a name of 127 characters as a new file",
         {{"OTHER.ZKF", file("x")}},
         "slot1",
         std::string(127, 'N'),
         59,
         std::nullopt},
        {"an extension typed", {{"SLOT1.ZKF", file(old)}}, "slot1.zkf", "ANN", 64, std::nullopt},
        {"nine characters", {}, "slot12345", "ANN", 64, std::nullopt},
        {"a missing directory", {}, "nodir\\slot1", "ANN", 76, std::nullopt},
        {"a drive", {}, "c:slot1", "ANN", 76, std::nullopt},
        {"a directory named like the save",
         {{"SLOT1.ZKF", directory()}},
         "slot1",
         "ANN",
         75,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::clearCurrentDirectory();
        test::makeTree(c.before);
        TestGameInGameMode t;
        setFighters(t.game.match);
        t.game.match.fighters[0].name = c.playerOneName;
        // Counted just before the screen runs, so that a descriptor left open on a path that ends
        // in an error is seen as well as one left by a good save.
        const int descriptors = test::openDescriptorCount();

        EXPECT_EQ(runTyped(t, runSaveScreen, c.typed), c.code);
        // The whole tree is compared, so a leftover file fails the case just as a wrong byte or
        // wrong permissions would.
        EXPECT_EQ(test::currentTree(), c.after.value_or(c.before));
        EXPECT_EQ(test::openDescriptorCount(), descriptors);
    }
}

// The four values of a fighter that a saved game holds, gathered so that one comparison checks
// them all and a failure prints them together.
struct Loaded {
    std::string name;
    int16_t hp;
    int16_t ep;
    int16_t column;

    friend bool operator==(const Loaded&, const Loaded&) = default;
};

// The test library finds this operator through the namespace of Loaded, so it has to stay beside
// it; elsewhere a failed comparison would print raw bytes.
std::ostream& operator<<(std::ostream& out, const Loaded& f) {
    return out << '"' << f.name << "\" " << f.hp << ' ' << f.ep << ' ' << f.column;
}

TEST_F(SavedGameFiles, LoadFillsTheMatchFromTheFile) {
    // These must be the values given to the fighters before each load below. A case that expects
    // them says that the load changed nothing, not even one fighter before it failed on the other.
    const std::array<Loaded, 2> untouched{Loaded{"OLD1", 1, 2, 3}, Loaded{"OLD2", 4, 5, 6}};
    const std::array<Loaded, 2> saved{Loaded{"ANN", 300, 0, 5}, Loaded{"BOB", -20, 150, 30}};
    // The file stops at byte 132, right after the four bytes of the first name. All that lies past
    // the end reads as zero, so the numbers become 0 and the second name is empty.
    const std::string endsAfterName = image({{0, identification}, {128, {"\x02\x00P1", 4}}}, 132);
    // Record 4, the first fighter's hp, starts at 384 and the file has one byte of it. The missing
    // high byte counts as zero: 0x2c alone is 44, where the whole value 300 would be 0x2c 0x01.
    const std::string endsInsideHp =
        image({{0, identification}, {128, {"\x02\x00P1", 4}}, {384, "\x2c"}}, 385);
    const std::string tooLong = image({{0, identification}, {128, {"\x7f\x00", 2}}}, 1026);
    // The zero byte is added as a string of its own because a plain literal would end at it. The
    // name runs from 130 to 256, and the 44 bytes after it are zeros, which give an empty second
    // name.
    const std::string longest = image(
        {{0, identification}, {128, "\x7e" + std::string(1, '\0') + std::string(126, 'N')}}, 300);
    struct Case {
        const char* label;
        Tree before;
        std::string typed;
        int code;
        std::array<Loaded, 2> fighters;
        std::optional<Tree> after;  // none: the directory as it was
    };
    // A length that cannot fit is an error, a wrong identification is not. "HELLO" starts with the
    // bytes 0x48 0x45, read as a length of 17736, and gives 59. A well-formed string that differs
    // in one letter, or only in case, gives code 0 and leaves the match untouched, as does the
    // empty file made for a missing name.
    const Case cases[] = {
        {"a whole save", {{"SLOT1.ZKF", file(test::savedImage())}}, "slot1", 0, saved, {}},
        {"a file ending after a name",
         {{"SHORT.ZKF", file(endsAfterName)}},
         "short",
         0,
         {Loaded{"P1", 0, 0, 0}, Loaded{"", 0, 0, 0}},
         {}},
        {"a file ending inside a value",
         {{"SHORT.ZKF", file(endsInsideHp)}},
         "short",
         0,
         {Loaded{"P1", 44, 0, 0}, Loaded{"", 0, 0, 0}},
         {}},
        {"a stored name of 126 characters",
         {{"LONG.ZKF", file(longest)}},
         "long",
         0,
         {Loaded{std::string(126, 'N'), 0, 0, 0}, Loaded{"", 0, 0, 0}},
         {}},
        {"a stored name of 127 characters",
         {{"LONG.ZKF", file(tooLong)}},
         "long",
         59,
         untouched,
         {}},
        {"a text file", {{"NOTE.ZKF", file("HELLO WORLD\r\n")}}, "note", 59, untouched, {}},
        {"another identification",
         {{"OTHER.ZKF", file(image({{0, {"\x0a\x00ZK2011FILX", 12}}}, 1026))}},
         "other",
         0,
         untouched,
         {}},
        {"the identification in small letters",
         {{"OTHER.ZKF", file(image({{0, {"\x0a\x00zk2011file", 12}}}, 1026))}},
         "other",
         0,
         untouched,
         {}},
        {"a missing file is created empty",
         {},
         "new",
         0,
         untouched,
         Tree{{"NEW.ZKF", file("", 0640)}}},
        {"from a directory named with a backslash",
         {{"SUB", directory()}, {"SUB/SLOT1.ZKF", file(test::savedImage())}},
         "sub\\slot1",
         0,
         saved,
         {}},
        {"a missing directory", {}, "nodir/slot1", 76, untouched, {}},
        {"a drive", {{"SLOT1.ZKF", file(test::savedImage())}}, "a:slot1", 76, untouched, {}},
        {"a directory named like the save",
         {{"SLOT1.ZKF", directory()}},
         "slot1",
         75,
         untouched,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::clearCurrentDirectory();
        test::makeTree(c.before);
        TestGameInGameMode t;
        Match& match = t.game.match;
        // No field is zero or Action::None, so a load that resets what the file does not hold
        // would be noticed.
        match.fighters[0] = Fighter{"OLD1", 1, 2, 3, Action::Dao, 2};
        match.fighters[1] = Fighter{"OLD2", 4, 5, 6, Action::Quan, 1};
        match.kills = 9;
        const int descriptors = test::openDescriptorCount();

        EXPECT_EQ(runTyped(t, runLoadScreen, c.typed), c.code);
        for (int i = 0; i < 2; ++i) {
            const Fighter& f = match.fighters[static_cast<std::size_t>(i)];
            // The outer parentheses keep the macro from taking the commas inside the braces as
            // separators of its arguments.
            EXPECT_EQ((Loaded{f.name, f.hp, f.ep, f.column}),
                      c.fighters[static_cast<std::size_t>(i)]);
        }
        // What a saved game does not hold stays as it was.
        EXPECT_EQ(match.fighters[0].action, Action::Dao);
        EXPECT_EQ(match.fighters[1].frameCounter, 1);
        EXPECT_EQ(match.kills, 9);
        EXPECT_EQ(test::currentTree(), c.after.value_or(c.before));
        EXPECT_EQ(test::openDescriptorCount(), descriptors);
    }
}

TEST_F(SavedGameFiles, SavedGameLoadsBackAfterASecondSaveWithShorterNames) {
    TestGameInGameMode t;
    setFighters(t.game.match);
    t.game.match.fighters[0].name = "LONGER NAME";
    ASSERT_EQ(runTyped(t, runSaveScreen, "slot"), 0);
    setFighters(t.game.match);
    // Capitals name the same file as "slot" did, so this is an overwrite of the first save and not
    // a second file.
    ASSERT_EQ(runTyped(t, runSaveScreen, "SLOT"), 0);
    // The old name's tail stays in its record and is never read.
    const std::string record2 = test::readWholeFile("SLOT.ZKF").substr(128, 13);
    // The 13 bytes are the length, now 3, and the eleven letters of the old name, of which ANN has
    // replaced only the first three.
    EXPECT_EQ(record2, std::string("\x03\x00"
                                   "ANNGER NAME",
                                   13));

    // The match is emptied so that the values checked below can have come only from the file.
    t.game.match = Match{};
    ASSERT_EQ(runTyped(t, runLoadScreen, "slot"), 0);
    EXPECT_EQ(t.game.match.fighters[0].name, "ANN");
    EXPECT_EQ(t.game.match.fighters[1].hp, -20);
    EXPECT_EQ(t.game.match.fighters[1].column, 30);
}

TEST_F(SavedGameFiles, NameTooLongForTheSystemIsABadFileName) {
    SystemFileLayer files;
    // One part of the path is 300 characters long, more than the 255 a file name may have. The
    // name is passed straight to the open functions, since the screens would refuse it before any
    // system call.
    const std::string name = std::string(300, 'A') + "/X.ZKF";
    for (auto open : {openForReading, openForWriting}) {
        try {
            open(files, name, 128);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // test, so the other open function is still tried.
            ADD_FAILURE() << "opened";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.errorCode, 64);
        }
    }
}

// A pipe named like a save must not hold the game in open() waiting for a writer.
TEST_F(SavedGameFiles, PipeNamedLikeASaveIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo("PIPE.ZKF", 0644), 0);
    // The open runs in a child process because a blocked open() could not be given up from inside
    // this one; a child can be killed.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SystemFileLayer files;
        int code = 0;
        try {
            openForReading(files, "PIPE.ZKF", 128);
        } catch (const RuntimeError& error) {
            // The error code leaves the child as its exit status, where 0 would mean that the pipe
            // was opened.
            code = error.errorCode;
        }
        ::_exit(code);
    }
    int status = 0;
    pid_t ended = 0;
    // Up to 200 looks, 10 milliseconds apart, give the child about two seconds. waitpid() with
    // WNOHANG returns 0 as long as the child is running.
    for (int waited = 0; waited < 200 && ended == 0; ++waited) {
        ended = ::waitpid(child, &status, WNOHANG);
        if (ended == 0) {
            ::usleep(10'000);
        }
    }
    // The child is killed and collected before FAIL(), which returns from the test at once and
    // would leave it hanging.
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the load waited on the pipe";
    }
    // The exit status means something only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 75);
}

// Over a saved game, each fault before the journal is flushed leaves the directory as it was,
// but a full disk, which an overwrite needs no block of, and each fault after it is no failed
// save: what the save did not finish, the next load of the name does.
TEST_F(SavedGameFiles, SystemFailuresLeaveTheOldSaveOrTheNewOne) {
    const std::string old = patterned(1500);
    // The mode 0600 differs from the 0640 of a newly made save, so an overwrite that made the file
    // anew would show in its permissions.
    const Tree existing{{"SLOT1.ZKF", file(old, 0600)}, {"OTHER.ZKF", file("x")}};
    const Tree overwritten{{"SLOT1.ZKF", file(overlaid(old, test::savedImage()), 0600)},
                           {"OTHER.ZKF", file("x")}};
    const Tree none{{"OTHER.ZKF", file("x")}};
    const Tree created{{"SLOT1.ZKF", file(test::savedImage(), 0640)}, {"OTHER.ZKF", file("x")}};
    struct Case {
        const char* label;
        Screen screen;
        const Tree& before;
        // The call to fail, which of its calls, and the error it gives; 0 in place of an error
        // makes a short write. The count follows the order of a save: fsync 1 is the journal, 2
        // the directory, 3 the file and 4 the directory again, so {"fsync", 3, EIO} strikes just
        // after the commit.
        test::Fault fault;
        int code;
        const Tree* after = nullptr;  // null: as before; else after the next load of the name
    };
    // A save: open and lock the journal, open and lock the file; write and flush the journal,
    // flush the directory (the commit); each value in place, flush, remove the journal.
    const Case cases[] = {
        {"a short write of the journal of a new save", runSaveScreen, none, {"pwrite", 1, 0}, 61},
        {"a full disk for the journal of a new save",
         runSaveScreen,
         none,
         {"pwrite", 1, ENOSPC},
         61},
        {"a block quota for the journal of a new save",
         runSaveScreen,
         none,
         {"pwrite", 1, EDQUOT},
         61},
        {"a full disk for the journal of an overwrite",
         runSaveScreen,
         existing,
         {"pwrite", 1, ENOSPC},
         0,
         &overwritten},
        {"a short write of the journal of an overwrite",
         runSaveScreen,
         existing,
         {"pwrite", 1, 0},
         0,
         &overwritten},
        {"a full disk on the journal's flush",
         runSaveScreen,
         existing,
         {"fsync", 1, ENOSPC},
         0,
         &overwritten},
        {"no inode left for the journal of an overwrite",
         runSaveScreen,
         existing,
         {"open", 1, ENOSPC},
         0,
         &overwritten},
        {"an input-output error on the journal", runSaveScreen, existing, {"pwrite", 1, EIO}, 75},
        {"an input-output error on the journal's flush",
         runSaveScreen,
         existing,
         {"fsync", 1, EIO},
         75},
        {"the directory not flushed", runSaveScreen, existing, {"fsync", 2, EIO}, 75},
        {"a read-only file system", runSaveScreen, existing, {"open", 1, EROFS}, 75},
        {"refused access to the file", runSaveScreen, existing, {"open", 2, EACCES}, 75},
        {"no inode left for a new save", runSaveScreen, none, {"open", 1, ENOSPC}, 67},
        {"an inode quota for a new save", runSaveScreen, none, {"open", 1, EDQUOT}, 67},
        {"the descriptor limit", runSaveScreen, existing, {"open", 1, EMFILE}, 67},
        {"the system's file limit for the file", runSaveScreen, existing, {"open", 2, ENFILE}, 67},
        {"a name too long for the system", runSaveScreen, existing, {"open", 1, ENAMETOOLONG}, 64},
        {"the journal locked elsewhere", runSaveScreen, existing, {"flock", 1, EWOULDBLOCK}, 70},
        {"the file locked elsewhere", runSaveScreen, existing, {"flock", 2, EWOULDBLOCK}, 70},
        {"a value not written after the commit",
         runSaveScreen,
         existing,
         {"pwrite", 3, EIO},
         0,
         &overwritten},
        {"the file not flushed after the commit",
         runSaveScreen,
         existing,
         {"fsync", 3, EIO},
         0,
         &overwritten},
        {"the journal not removed", runSaveScreen, existing, {"unlink", 1, EIO}, 0, &overwritten},
        {"the directory not flushed at the end",
         runSaveScreen,
         existing,
         {"fsync", 4, EIO},
         0,
         &overwritten},
        {"a new file not made after the commit",
         runSaveScreen,
         none,
         {"open", 5, EMFILE},
         0,
         &created},
        {"a load refused", runLoadScreen, existing, {"open", 2, EACCES}, 75},
        // Not the player's journal: the load goes on as without one (and this file reads as
        // no saved game).
        {"a journal that may not be opened", runLoadScreen, existing, {"open", 1, EACCES}, 59},
        {"a load at the descriptor limit", runLoadScreen, existing, {"open", 1, EMFILE}, 67},
        {"a load on a read-only file system", runLoadScreen, none, {"open", 3, EROFS}, 75},
        {"a load locked elsewhere", runLoadScreen, existing, {"flock", 1, EWOULDBLOCK}, 70},
        {"a read error", runLoadScreen, existing, {"pread", 1, EIO}, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::clearCurrentDirectory();
        test::makeTree(c.before);
        // Made anew for each case, so that its fault belongs to this run alone.
        test::FaultyFiles files{c.fault};
        TestGameInGameMode t;
        t.files = &files;
        setFighters(t.game.match);
        const int descriptors = test::openDescriptorCount();

        EXPECT_EQ(runTyped(t, c.screen, "slot1"), c.code);
        EXPECT_EQ(test::openDescriptorCount(), descriptors);
        // The second load runs without the fault and finishes what the journal still holds. It is
        // left out where the save should have changed nothing, because a load may itself create or
        // complete a file and would hide what was left behind.
        if (c.after != nullptr) {
            TestGameInGameMode next;
            EXPECT_EQ(runTyped(next, runLoadScreen, "slot1"), 0);
        }
        EXPECT_EQ(test::currentTree(), c.after != nullptr ? *c.after : c.before);
    }
}

}  // namespace
}  // namespace zk
