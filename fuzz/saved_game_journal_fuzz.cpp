// The journal decision fed any journal bytes and any kind of journal file: a load (and, on a
// second copy, a save that is dropped unclosed) replays a journal only when it is the
// player's own (a regular file with one link, the player's, writable by no one else) and
// whole and made for the very file the name leads to (through the very link it went
// through). Any other journal that is the player's is dropped; one that is not the player's
// is left exactly as it was, and the file with it. Nothing crashes, nothing is written but
// the journal's pieces, and every file is closed.
//
// The input: one byte for the journal's kind, owner, mode and links, one for whose identity
// it carries and whether the name is a symlink, then the journal's bytes.

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/errors.h"
#include "fuzz_input.h"
#include "savegame/journal.h"
#include "savegame/record_file.h"
#include "support/flushed_files.h"

namespace {

using zk::fuzz::check;
using zk::test::FileKind;
using zk::test::FlushedFiles;
using zk::test::MemoryInode;

constexpr int recordLength = 128;
constexpr uid_t player = 1000;
const std::string gameName = "GAME.ZKF";
const std::string realName = "REAL.ZKF";
const std::string journalName = ".GAME.ZKF.journal";

std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 37 + 11) % 256);
    }
    return bytes;
}

std::string replayed(std::string file, const zk::Journal& journal) {
    for (const zk::JournalPiece& piece : journal.pieces) {
        const auto at = static_cast<std::size_t>(piece.offset);
        if (file.size() < at + piece.bytes.size()) {
            file.resize(at + piece.bytes.size(), '\0');
        }
        file.replace(at, piece.bytes.size(), piece.bytes);
    }
    return file;
}

struct Setup {
    uint8_t journalByte = 0;
    uint8_t identityByte = 0;
    std::string journal;
};

struct Directory {
    FlushedFiles files;
    std::string old;                    // the file's bytes; none when it has gone
    std::optional<zk::Journal> replay;  // what a believed journal brings
    bool believed = false;
};

zk::FileIdentity identityOf(FlushedFiles& files, const std::string& name, bool follow) {
    struct stat status {};
    if (follow) {
        const int fd = files.open(name, O_RDONLY, 0);
        files.fstat(fd, status);
        files.close(fd);
    } else {
        files.lstat(name, status);
    }
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

Directory makeDirectory(const Setup& setup) {
    Directory d;
    d.files.player = player;
    const bool throughLink = (setup.identityByte & 4) != 0;
    const int identity = setup.identityByte & 3;  // the file, another, as given, gone
    if (identity != 3) {
        d.old = patterned(1200);
        d.files.make(throughLink ? realName : gameName, MemoryInode{.bytes = d.old});
        if (throughLink) {
            d.files.make(gameName, MemoryInode{.kind = FileKind::Symlink, .target = realName});
        }
    }
    d.files.make("OTHER.ZKF", MemoryInode{.bytes = "other"});
    std::string bytes = setup.journal;
    std::optional<zk::Journal> whole = zk::decodeJournal(bytes, recordLength);
    if (whole && identity != 2) {
        whole->file = identity == 1 ? identityOf(d.files, "OTHER.ZKF", false)
                                    : zk::FileIdentity{7, identity == 3 ? 999u : 0u};
        if (identity == 0) {
            whole->file = identityOf(d.files, gameName, true);
        }
        whole->throughLink = (setup.identityByte & 8) != 0;
        whole->link = identityOf(d.files, gameName, false);
        bytes = zk::encodeJournal(*whole);
    }
    const uint8_t j = setup.journalByte;
    MemoryInode journal{
        .bytes = bytes,
        .owner = (j & 4) != 0 ? player + 1 : player,
        .mode = static_cast<mode_t>(0600 | ((j & 8) != 0 ? 020 : 0) | ((j & 16) != 0 ? 002 : 0)),
        .otherLinks = (j & 32) != 0 ? 1u : 0u};
    const auto kind = static_cast<FileKind>(j & 3);
    journal.kind = kind == FileKind::Symlink ? FileKind::Regular : kind;
    if (kind == FileKind::Symlink) {
        d.files.make(".REAL.journal", journal);
        d.files.make(journalName,
                     MemoryInode{.kind = FileKind::Symlink, .target = ".REAL.journal"});
    } else {
        d.files.make(journalName, journal);
    }
    d.believed = kind == FileKind::Regular && (j & (4 | 8 | 16 | 32)) == 0;
    if (whole && identity != 3) {
        const bool isLink = throughLink;
        const zk::FileIdentity file = identityOf(d.files, gameName, true);
        const zk::FileIdentity link = identityOf(d.files, gameName, false);
        if (whole->file == file && whole->throughLink == isLink &&
            (!isLink || whole->link == link)) {
            d.replay = whole;
        }
    }
    return d;
}

void checkRecovery(const Setup& setup, bool bySave) {
    Directory d = makeDirectory(setup);
    const MemoryInode journalBefore = *d.files.inodeOf(journalName);
    const std::optional<std::string> realJournalBefore = d.files.bytesOf(".REAL.journal");
    {
        try {
            zk::RecordFile file = bySave ? zk::openForWriting(d.files, gameName, recordLength)
                                         : zk::openForReading(d.files, gameName, recordLength);
            if (!bySave) {
                zk::readText(file, 1);
            }
        } catch (const zk::RuntimeError& error) {
            check(error.errorCode == 59, "the file reads like any other");
        }
        // A save dropped unclosed leaves no journal of its own.
    }
    check(d.files.openCount() == 0, "every file is closed");
    check(d.files.bytesOf("OTHER.ZKF") == std::string("other"), "no other file is written");
    const std::string expected =
        d.believed && d.replay ? replayed(d.old, *d.replay) : d.old;  // gone: left empty
    const std::optional<std::string> now = d.files.bytesOf(gameName);
    check(now.value_or("") == expected || (bySave && !now && d.old.empty()),
          "the file is as it was, or with exactly a believed journal's pieces");
    const zk::test::MemoryInode* journalNow = d.files.inodeOf(journalName);
    if (d.believed) {
        check(journalNow == nullptr, "the player's journal is dropped once used");
    } else {
        check(journalNow != nullptr && journalNow->kind == journalBefore.kind &&
                  journalNow->bytes == journalBefore.bytes &&
                  d.files.bytesOf(".REAL.journal") == realJournalBefore,
              "a journal not the player's is left as it was");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    zk::fuzz::ByteReader input{data, size};
    Setup setup;
    setup.journalByte = input.byte();
    setup.identityByte = input.byte();
    setup.journal = std::string{input.text(size)};
    checkRecovery(setup, false);
    checkRecovery(setup, true);
    return 0;
}
