// The save's journal: what its reader takes and refuses, a torn one dropped, a whole one
// replayed, and an overwrite that keeps what an in-place write keeps.

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/text_screen.h"
#include "savegame/journal.h"
#include "screens/load_save_screens.h"
#include "support/faulty_files.h"
#include "support/run_typed.h"
#include "support/saved_game_directory.h"

namespace zk {
namespace {

using test::directory;
using test::file;
using test::Tree;

// Checks the save journal on its own and then beside real files. The first test encodes journals
// built by these helpers and asks which ones decodeJournal() takes. The next puts such bytes next
// to a save and loads its name, which replays or drops them. The rest save over full disks, links
// and symlinks to show that an overwrite writes into the existing file and that a refused save
// leaves nothing new. A journal is tied to its file by device and inode, so the file must exist
// before its journal is made.
Journal journalOf(std::vector<JournalPiece> pieces, int recordLength = 128) {
    Journal journal;
    journal.recordLength = recordLength;
    journal.pieces = std::move(pieces);
    return journal;
}

// One piece starts record 1 and the other record 9, the first and last a save can have. All bytes
// of the two file numbers differ, so a swapped byte order or exchanged numbers would not survive
// encoding and decoding.
Journal twoPieces() {
    Journal journal = journalOf({{0, std::string("\x0a\x00ZK2011FILE", 12)}, {1024, "\x1e"}});
    journal.file = {0x0102030405060708, 0x1112131415161718};
    return journal;
}

// The journal made for the file at path as it is now.
Journal madeFor(Journal journal, const char* path) {
    struct stat status {};
    EXPECT_EQ(::stat(path, &status), 0);
    // Device and inode stand for the file itself, whatever its name. They tell the replay when
    // another file has taken the name since the journal was written.
    journal.file = {status.st_dev, status.st_ino};
    return journal;
}

TEST(SaveJournal, ReaderTakesOnlyWholeJournalsOfASave) {
    const std::string whole = encodeJournal(twoPieces());
    // The whole journal has to be accepted first, or the refusals below would prove nothing.
    ASSERT_EQ(decodeJournal(whole, 128), twoPieces());
    // Every shorter length is tried, from no bytes to all but the last, since a write can be cut
    // off anywhere.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        EXPECT_EQ(decodeJournal(whole.substr(0, size), 128), std::nullopt) << "cut at " << size;
    }
    std::string flipped = whole;
    flipped[20] ^= 1;
    EXPECT_EQ(decodeJournal(flipped, 128), std::nullopt);

    // Journals with a right checksum that do not describe a save of records of 128 bytes.
    const auto withPieces = [](std::vector<JournalPiece> pieces) {
        return journalOf(std::move(pieces));
    };
    struct Case {
        const char* label;
        Journal journal;
    };
    // encodeJournal() gives each of these a right checksum, so only a check of the contents can
    // refuse them. With records of 128 bytes, a piece must start at a multiple of 128 no higher
    // than 1024: 3 lies inside record 1, and 1152 would begin a tenth record.
    const Case lies[] = {
        {"a piece inside a record", withPieces({{3, "x"}})},
        {"a piece past record 9", withPieces({{1152, "x"}})},
        {"a piece longer than its record", withPieces({{0, std::string(129, 'x')}})},
        {"an empty piece", withPieces({{0, ""}})},
        {"ten pieces", withPieces(std::vector<JournalPiece>(10, JournalPiece{0, "x"}))},
        {"another record length", journalOf({{0, "x"}}, 64)},
    };
    for (const Case& c : lies) {
        EXPECT_EQ(decodeJournal(encodeJournal(c.journal), 128), std::nullopt) << c.label;
    }
    // Eight bytes are taken off and one is added, so the text is seven bytes shorter and ends
    // wrongly.
    std::string trailing = whole.substr(0, whole.size() - 8) + "x";
    EXPECT_EQ(decodeJournal(trailing, 128), std::nullopt);
}

using SavedGameJournal = test::SavedGameDirectory;

// A journal is replayed only into the file it was made for; a torn one, or one whose file has
// gone (removed, or another file in its place), is dropped.
TEST_F(SavedGameJournal, JournalLeftBesideASaveIsReplayedOrDropped) {
    // Record 1 is all zeros, so this file has no identification until a replay writes one. That
    // makes a replayed file easy to tell from one left alone.
    const std::string old = test::image({{128, {"\x03\x00OLD", 5}}}, 1500);
    std::string replayed = old;
    replayed.replace(0, 12, std::string("\x0a\x00ZK2011FILE", 12));
    replayed.replace(1024, 1, "\x1e");
    // Replaying into an empty file makes it just long enough for the last piece, one byte at 1024.
    // The gap between the two pieces reads as zeros.
    const std::string created =
        test::image({{0, {"\x0a\x00ZK2011FILE", 12}}, {1024, "\x1e"}}, 1025);
    using Bytes = std::string (*)(const std::string& whole);
    struct Case {
        const char* label;
        Tree before;  // the journal is made for OTHER.ZKF where there is one, else SLOT1.ZKF
        // Turns the whole journal into the bytes put on the disk. The lambdas in the table capture
        // nothing, which is what lets them convert to this plain function pointer.
        Bytes journal;
        Tree after;
    };
    // Replaying twice must give the same file, because a replay can itself be cut off and start
    // again at the next load. It can, since each piece is written at a fixed place. The 5000 added
    // bytes show that a good beginning is not enough: the journal has to end where its contents
    // do.
    const Case cases[] = {
        {"a whole journal",
         {{"SLOT1.ZKF", file(old)}},
         [](const std::string& whole) { return whole; },
         {{"SLOT1.ZKF", file(replayed)}}},
        {"a whole journal replayed once more",
         {{"SLOT1.ZKF", file(replayed)}},
         [](const std::string& whole) { return whole; },
         {{"SLOT1.ZKF", file(replayed)}}},
        {"a torn journal",
         {{"SLOT1.ZKF", file(old)}},
         [](const std::string& whole) { return whole.substr(0, 30); },
         {{"SLOT1.ZKF", file(old)}}},
        {"an empty journal",
         {{"SLOT1.ZKF", file(old)}},
         [](const std::string&) { return std::string{}; },
         {{"SLOT1.ZKF", file(old)}}},
        {"a journal of a new file it made",
         {{"SLOT1.ZKF", file("")}},
         [](const std::string& whole) { return whole; },
         {{"SLOT1.ZKF", file(created)}}},
        {"a journal as large as a file",
         {{"SLOT1.ZKF", file(old)}},
         [](const std::string& whole) { return whole + std::string(5000, 'j'); },
         {{"SLOT1.ZKF", file(old)}}},
        {"a whole journal whose file has gone",  // made for OTHER.ZKF, no SLOT1.ZKF
         {{"OTHER.ZKF", file(old)}},
         [](const std::string& whole) { return whole; },
         {{"OTHER.ZKF", file(old)}}},
        {"a whole journal of another file now named so",
         {{"SLOT1.ZKF", file(old)}, {"OTHER.ZKF", file(old)}},
         [](const std::string& whole) { return whole; },
         {{"SLOT1.ZKF", file(old)}, {"OTHER.ZKF", file(old)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::clearCurrentDirectory();
        test::makeTree(c.before);
        const char* madeForPath = c.before.contains("OTHER.ZKF") ? "OTHER.ZKF" : "SLOT1.ZKF";
        // The journal can be made only now: the inode it records does not exist until makeTree()
        // has made the file.
        const std::string whole = encodeJournal(madeFor(twoPieces(), madeForPath));
        test::makeTree({{".SLOT1.ZKF.journal", file(c.journal(whole), 0600)}});
        TestGame t;
        setScreenMode(t.console, ScreenMode::GameMode);
        EXPECT_EQ(test::runTyped(t, runLoadScreen, "slot1"), 0);
        Tree after = c.after;
        if (!after.contains("SLOT1.ZKF")) {
            after["SLOT1.ZKF"] = file("", 0640);  // a load of a missing name leaves an empty file
        }
        EXPECT_EQ(test::currentTree(), after);
    }
}

// Saves the fighters of test::savedImage() under the typed name and checks the code. The tests
// pass null for files to save on the real file system, and a failing layer to save on a full one.
void saveAnnAndBob(FileLayer* files, int expectedCode, const char* typed = "slot1") {
    TestGame t;
    setScreenMode(t.console, ScreenMode::GameMode);
    t.files = files;
    t.game.match.fighters[0] = Fighter{"ANN", 300, 0, 5, Action::None, 0};
    t.game.match.fighters[1] = Fighter{"BOB", -20, 150, 30, Action::None, 0};
    EXPECT_EQ(test::runTyped(t, runSaveScreen, typed), expectedCode);
}

TEST_F(SavedGameJournal, FullDiskStopsANewSaveButNoOverwrite) {
    test::FullDisk full;
    test::makeTree({{"SLOT1.ZKF", file(std::string(1100, 'o'))}});
    saveAnnAndBob(&full, 0);
    // The image has 1026 bytes, and 74 more bring it to the 1100 of the old file.
    std::string expected = test::savedImage() + std::string(74, 'o');
    // Puts the old letter back wherever a save writes nothing. Record 1 keeps 12 value bytes,
    // records 2 and 3 keep 5 each and the others 2: byte 132 is the last letter of ANN, and byte
    // 133, fifth in its record counting from 0, is an 'o' again.
    for (std::size_t i = 0; i < 1100; ++i) {
        const std::size_t inRecord = i % 128;
        const std::size_t valueLength = i < 128 ? 12 : (i < 384 ? 5 : 2);
        if (inRecord >= valueLength) {
            expected[i] = 'o';
        }
    }
    EXPECT_EQ(test::currentTree(), (Tree{{"SLOT1.ZKF", file(expected)}}));

    saveAnnAndBob(&full, 61, "slot2");
    // The refused new save leaves neither SLOT2.ZKF nor its journal.
    EXPECT_EQ(test::currentTree(), (Tree{{"SLOT1.ZKF", file(expected)}}));
}

// A small file system mounted in the current directory and made current, for as long as
// the object lives; given back even when a test stops half way.
struct MountedDisk {
    explicit MountedDisk(const char* options) {
        // Mounting needs rights the user running the tests may not have. A failure leaves both
        // flags false, and the test is skipped.
        mounted = ::mkdir("disk", 0755) == 0 && ::mount("tmpfs", "disk", "tmpfs", 0, options) == 0;
        entered = mounted && ::chdir("disk") == 0;
    }
    // The directory is left first, because the path "disk" is relative to its parent and would not
    // be found from inside.
    ~MountedDisk() {
        if (entered) {
            [[maybe_unused]] const int back = ::chdir("..");
        }
        if (mounted) {
            ::umount2("disk", MNT_DETACH);
        }
    }
    // A copy would leave the directory and unmount it a second time.
    MountedDisk(const MountedDisk&) = delete;
    MountedDisk& operator=(const MountedDisk&) = delete;

    bool mounted = false;
    bool entered = false;
};

// The same on a real disk with no free block: a small file system filled up.
TEST_F(SavedGameJournal, FullFileSystemStopsANewSaveButNoOverwrite) {
    const MountedDisk disk{"size=64k"};
    if (!disk.entered) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    // The save is made while there is room and with the full 1026 bytes of a saved game, so
    // overwriting it later needs no new block.
    test::makeTree({{"SLOT1.ZKF", file(std::string(1026, 'o'))}});
    {
        const int filler = ::open("FILLER", O_WRONLY | O_CREAT, 0644);
        const std::string block(512, 'f');
        // Writes until the disk takes no more. If the file could not be opened, the first write
        // fails and the loop ends at once.
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        ::close(filler);
    }
    const Tree full = test::currentTree();

    saveAnnAndBob(nullptr, 61, "slot2");
    EXPECT_EQ(test::currentTree(), full);
    saveAnnAndBob(nullptr, 0, "slot1");
    Tree overwritten = full;
    // The new bytes are taken from the disk, so the comparison below covers everything else: the
    // filler, the permissions and the absence of a journal. The bytes themselves are checked after
    // it.
    overwritten["SLOT1.ZKF"].bytes = test::readWholeFile("SLOT1.ZKF");
    EXPECT_EQ(test::currentTree(), overwritten);
    EXPECT_EQ(overwritten["SLOT1.ZKF"].bytes.substr(128, 5), std::string("\x03\x00"
                                                                         "ANN",
                                                                         5));
}

TEST_F(SavedGameJournal, OverwriteKeepsLinksOwnerAndAttributes) {
    // The mode 0604 is not what a new save gets, so it remains only if the file is written in
    // place.
    test::makeTree({{"SUB", directory()},
                    {"SUB/TARGET.ZKF", file(std::string(1026, 'o'), 0604)},
                    {"SLOT1.ZKF", file(std::string(1026, 'o'), 0604)}});
    ASSERT_EQ(::link("SLOT1.ZKF", "HARD.ZKF"), 0);
    ASSERT_EQ(::symlink("SUB/TARGET.ZKF", "LINKED.ZKF"), 0);
    ASSERT_EQ(::chown("SLOT1.ZKF", 65534, 65534), 0);
    // Not every file system takes user attributes; where this fails, the attribute is not checked.
    const bool attributes = ::setxattr("SLOT1.ZKF", "user.kept", "1", 1, 0) == 0;
    struct stat before {};
    ASSERT_EQ(::stat("SLOT1.ZKF", &before), 0);

    saveAnnAndBob(nullptr, 0, "slot1");
    saveAnnAndBob(nullptr, 0, "linked");

    struct stat after {};
    ASSERT_EQ(::stat("SLOT1.ZKF", &after), 0);
    // The same inode shows that the file was written in place. A new file renamed over the old one
    // would have another inode and would cut the hard link.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (attributes) {
        char value[4] = {};
        EXPECT_EQ(::getxattr("SLOT1.ZKF", "user.kept", value, sizeof value), 1);
    }
    const std::string saved = test::readWholeFile("SLOT1.ZKF");
    EXPECT_EQ(saved.substr(128, 5), std::string("\x03\x00"
                                                "ANN",
                                                5));
    EXPECT_EQ(test::readWholeFile("HARD.ZKF"), saved);
    // The symlink stays one, and its target holds the save.
    struct stat link {};
    ASSERT_EQ(::lstat("LINKED.ZKF", &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(test::readWholeFile("SUB/TARGET.ZKF"), saved);
    EXPECT_EQ(test::currentTree().size(), 5u);  // no journal left
}

TEST_F(SavedGameJournal, NothingIsCreatedThroughADanglingSymlink) {
    // The target lies beside the test directory, not in it, so currentTree() would not show it and
    // it is looked for by its own path.
    const std::string outside = directoryPath.string() + "-outside.ZKF";
    ASSERT_EQ(::symlink(outside.c_str(), "X.ZKF"), 0);
    // The load is tried as well as the save, since a load also creates a missing file.
    for (const test::Screen screen : {runLoadScreen, runSaveScreen}) {
        TestGame t;
        setScreenMode(t.console, ScreenMode::GameMode);
        t.game.match.fighters[0].name = "ANN";
        EXPECT_EQ(test::runTyped(t, screen, "x"), 75);
        EXPECT_NE(::access(outside.c_str(), F_OK), 0);
        // Only the symlink itself is there, so the refusal left no journal either.
        EXPECT_EQ(test::currentTree().size(), 1u);
    }
}

}  // namespace
}  // namespace zk
