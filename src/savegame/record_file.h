#pragma once

// The saved-game file: numbered records of a fixed length, each value at the start of its
// record. Only a value's own bytes are ever read or written; bytes past the end read as zero.

#include <cstdint>
#include <string>
#include <string_view>

#include "savegame/file_layer.h"

namespace zk {

// One open saved game, for one load or one save; closed on every path.
//
// A load holds a shared lock on the file. A save holds an exclusive lock on it and writes to
// a hidden copy of its bytes beside it; close() puts the copy in the file's place, so a save
// that fails or is never closed leaves the directory as it was.
struct RecordFile {
    RecordFile() = default;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();  // a save that was not closed is dropped with its copy

    FileLayer* files = nullptr;
    int recordLength = 128;
    int fd = -1;      // the named file; a save keeps it only for its lock
    int copyFd = -1;  // a save's copy, which every value goes to
    std::string path;
    std::string copyPath;
    bool writeFailed = false;  // a save with a value missing is never put in place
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

// Ends the load or save; for a save, puts the copy in the file's place and flushes it to disk.
void close(RecordFile& file);

}  // namespace zk
