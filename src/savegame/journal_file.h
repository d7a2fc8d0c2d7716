#pragma once

// The journal file beside a saved game: found or made, locked, replayed into its file or
// dropped. Its exclusive lock is also the lock of a name that has no file yet.

#include <string>
#include <vector>

#include "savegame/file_layer.h"
#include "savegame/journal.h"
#include "savegame/open_file.h"

namespace zk {

// A journal this process holds, open and locked. Dropped while it holds nothing that stands
// (made or emptied here, not yet committed), it is removed too.
struct HeldJournal {
    HeldJournal() = default;
    HeldJournal(HeldJournal&&) = default;
    HeldJournal& operator=(HeldJournal&&) = default;
    ~HeldJournal();

    FileLayer* files = nullptr;
    OpenFile file;
    std::string path;
    bool removeWhenDropped = false;
};

// The journal held, or why not: ENOENT when there is none and create is false, EWOULDBLOCK
// when another process holds it, EACCES when it is no plain file.
struct JournalLookup {
    HeldJournal journal;
    int error = 0;
};
JournalLookup acquireJournal(FileLayer& files, const std::string& journalPath, bool create);

// Brings the file to what the held journal says, or drops a torn one; either way the journal
// is left empty (keep: still held) or removed and closed. Raises RuntimeError when the file
// cannot be written; the journal then stays for next time.
void recoverJournal(HeldJournal& journal, const std::string& path, int recordLength, bool keep);

// Writes the pieces into the file in place and flushes it: 0, or the first error.
int writePieces(FileLayer& files, int fd, const std::vector<JournalPiece>& pieces);

// Opens the file a journal writes into: the one there (through a symlink too), or a new one
// when the journal makes it; never a file at the end of a dangling symlink.
Opened openJournalTarget(FileLayer& files, const std::string& path, bool mayCreate);

// Flushes the directory holding path: 0, or the error.
int syncDirectoryOf(FileLayer& files, const std::string& path);

}  // namespace zk
