#pragma once

// The saved-game file: numbered records of a fixed length, each value at the start of its
// record. Only a value's own bytes are ever read or written; bytes past the end read as zero.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "savegame/file_layer.h"
#include "savegame/journal.h"
#include "savegame/open_file.h"
#include "savegame/save_transaction.h"

namespace zk {

// A saved game is a file of 128-byte records, the first holding this text.
inline constexpr int savedGameRecordLength = 128;
inline constexpr std::string_view savedGameIdentification = "ZK2011FILE";

// One open saved game, for one load or one save; closed on every path.
//
// Before either, a journal that an earlier save left beside the file is replayed or dropped
// (one that is not the player's is left alone). A load holds a shared lock on the file. A
// save is a SaveTransaction (save_transaction.h): its values are only gathered here, and
// close() writes them through it, so a save that fails or is never closed leaves the file as
// it was (or no file).
struct RecordFile {
    FileLayer* files = nullptr;
    int recordLength = 128;
    std::string path;
    // A load's file.
    OpenFile file;
    // A save, from its open to the end of its close.
    bool saving = false;
    SaveTransaction save;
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

// Ends the load or save. A save is written here (commitSave).
void close(RecordFile& file);

}  // namespace zk
