#pragma once

// The journal file beside a saved game: found or made, locked, replayed into its file or
// dropped. Its exclusive lock is also the lock of a name that has no file yet.
//
// A journal is believed only when it is provably the player's own: a regular file with one
// link, owned by the player's user and writable by no one else. Anything else in its place
// (a symlink, a directory, a pipe, another user's file) is not the player's journal: it is
// never read, written or removed, and loads and saves go on as if it were not there.

#include <sys/stat.h>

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

// The journal held; or a journal name taken by something that is not the player's; or the
// error that stopped the look: ENOENT when there is none and create is false, EWOULDBLOCK
// when another process holds it.
struct JournalLookup {
    HeldJournal journal;
    bool notPlayers = false;
    int error = 0;
};
JournalLookup acquireJournal(FileLayer& files, const std::string& journalPath, bool create);

// Brings the file to what the held journal says, when the journal is whole and was made for
// the file the name leads to now; a torn journal, or one whose file has gone, is dropped.
// Either way the journal is left empty (keep: still held) or removed and closed. Raises
// RuntimeError when the file cannot be written; the journal then stays for next time.
void recoverJournal(HeldJournal& journal, const std::string& path, int recordLength, bool keep);

// Records in the journal which file a save writes into: the one open as fd. 0, or the error.
int identifyTarget(FileLayer& files, int fd, Journal& journal);

// Writes the pieces into the file in place and flushes it: 0, or the first error.
int writePieces(FileLayer& files, int fd, const std::vector<JournalPiece>& pieces);

// Flushes the directory holding path: 0, or the error.
int syncDirectoryOf(FileLayer& files, const std::string& path);

}  // namespace zk
