#pragma once

// A save's redo journal: every byte the save writes into the file, with its offset, in a
// small hidden file beside it (".NAME.ZKF.journal"). Once the journal is whole and flushed
// the save stands; replaying it again gives the same bytes.
//
// Its bytes, numbers little-endian:
//   "ZKJOURN2"                     8 bytes
//   flags                          1 byte: 1 when the save made the file (a new name),
//                                  2 when it went through a symlink of that name
//   piece count                    1 byte, at most journalMostPieces
//   record length                  2 bytes
//   the file's device and inode    8 + 8 bytes
//   the symlink's device and inode 8 + 8 bytes (zero without one)
//   each piece: offset (8 bytes), length (2 bytes), that many bytes
//   FNV-1a 64 of all bytes above   8 bytes
// A journal whose size, checksum or pieces do not agree (a piece must start a record among
// the first journalMostPieces and fit in it) is torn and is dropped unread. The identities
// say which file the journal was made for: it is replayed into that file only.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

inline constexpr int journalMostPieces = 9;

struct JournalPiece {
    off_t offset = 0;
    std::string bytes;

    friend bool operator==(const JournalPiece&, const JournalPiece&) = default;
};

// Which file: a device and an inode number.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct Journal {
    bool createsFile = false;
    int recordLength = 128;
    std::vector<JournalPiece> pieces;
    FileIdentity file;         // the file the pieces go into
    bool throughLink = false;  // the name was a symlink to it when the save was made
    FileIdentity link;         // that symlink

    friend bool operator==(const Journal&, const Journal&) = default;
};

std::string encodeJournal(const Journal& journal);

// The journal these bytes hold, or none when they are torn or do not fit a save of records
// of recordLength.
std::optional<Journal> decodeJournal(std::string_view bytes, int recordLength);

// What the fixed header of a journal says, its pieces left out, when the rest is torn: which
// file it made, if it made one. None without a whole header.
std::optional<Journal> decodeJournalHeader(std::string_view bytes);

// The journal's path beside the file's.
std::string journalPathOf(const std::string& path);

}  // namespace zk
