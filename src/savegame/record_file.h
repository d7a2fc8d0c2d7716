#pragma once

// The saved-game file: numbered records of a fixed length, each value at the start of its
// record. Only a value's own bytes are ever read or written; bytes past the end read as zero.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "savegame/file_layer.h"
#include "savegame/journal.h"
#include "savegame/journal_file.h"
#include "savegame/open_file.h"

namespace zk {

// A saved game is a file of 128-byte records, the first holding this text.
inline constexpr int savedGameRecordLength = 128;
inline constexpr std::string_view savedGameIdentification = "ZK2011FILE";

// One open saved game, for one load or one save; closed on every path.
//
// Before either, a journal that an earlier save left beside the file is replayed or dropped
// (one that is not the player's is left alone). A load holds a shared lock on the file. A
// save holds the journal's exclusive lock (the only lock a name without a file can have) and
// the file's; its values are only gathered, and close() writes them through the journal, so
// a save that fails or is never closed leaves the file as it was (or no file).
//
// Without a journal (no room or no right to make one, or its name taken by something that is
// not the player's journal) a save writes its values straight in place: over the file, or
// into a new one made for a new name.
struct RecordFile {
    FileLayer* files = nullptr;
    int recordLength = 128;
    std::string path;
    // The named file; for a save under a new name, made by close().
    OpenFile file;
    // A save's file was reached through a symlink of its name: that one.
    bool throughLink = false;
    FileIdentity link;
    // A save's journal, locked; its lock outlives the file's.
    HeldJournal journal;
    // A save, from its open to the end of its close.
    bool saving = false;
    // A save without a journal: its values go straight into the file.
    bool inPlace = false;
    // Why no journal could be made (no room, no right), or 0.
    int journalRefused = 0;
    // The save made the file, which goes again unless the save stands.
    bool madeFile = false;
    // A save with a value missing is never written.
    bool valueRefused = false;
    // A save's values, in the order written.
    std::vector<JournalPiece> gathered;
};

// Both raise RuntimeError on failure; a missing file is created empty by openForReading and
// appears only on close for openForWriting. The name may begin with a drive, which names no
// directory here (code 76); "\" and "/" both separate directories.
RecordFile openForReading(FileLayer& files, std::string_view fileName, int recordLength);
RecordFile openForWriting(FileLayer& files, std::string_view fileName, int recordLength);

// Records are numbered from 1. A text is a 16-bit little-endian length and its bytes; a
// length that leaves no room in the record raises 59, on reading as on writing.
std::string readText(RecordFile& file, int record);
int16_t readInteger(RecordFile& file, int record);
void writeText(RecordFile& file, int record, std::string_view text);
void writeInteger(RecordFile& file, int record, int16_t value);

// Ends the load or save. A save is written here: journal, flush (the save stands from then
// on, whatever fails later), the values in place, flush, journal removed.
void close(RecordFile& file);

}  // namespace zk
