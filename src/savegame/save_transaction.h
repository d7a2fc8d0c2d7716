#pragma once

// One save of a saved game, from its open to its end, read top to bottom in
// save_transaction.cpp; and the end of a save that was cut off, which every load and save of
// the name runs first.
//
// A save holds the name's folder, the journal beside the name (".NAME.ZKF.journal": its
// exclusive lock is the name's lock, even before there is a file) and the file. Its values
// are only gathered; commitSave writes them: the file made (a new name), the journal written
// and flushed, the folder flushed (the commit point: the save stands from then on, whatever
// fails later), the values in place, the file flushed, the journal removed, the folder
// flushed. A save that fails before the commit point or is never committed leaves the file
// as it was (or no file).
//
// A journal is believed only when it is the player's own: a regular file with one link,
// owned by the player and writable by no one else. Anything else in its place (a symlink, a
// directory, a pipe, another user's file) is never read, written or removed; a save then
// writes its values straight in place, as it does when no journal can be made.

#include <string>
#include <vector>

#include "savegame/file_layer.h"
#include "savegame/journal.h"
#include "savegame/open_file.h"

namespace zk {

struct SaveTransaction {
    SaveTransaction() = default;
    SaveTransaction(SaveTransaction&& other) noexcept;
    SaveTransaction& operator=(SaveTransaction&& other) noexcept;
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;
    ~SaveTransaction();  // drops what does not stand: a journal or a file made here

    FileLayer* files = nullptr;
    int recordLength = 128;
    std::string path;
    OpenFile folder;
    std::string name;         // in folder
    std::string journalName;  // in folder
    // The journal, locked; made here and holding nothing that stands: removed when dropped.
    OpenFile journal;
    bool journalMade = false;
    // No journal: the values go straight into the file. Why none could be made, or 0.
    bool inPlace = false;
    int journalRefused = 0;
    // The file; for a new name, made by commitSave, and removed again unless the save stands.
    OpenFile file;
    bool madeFile = false;
    // The file was reached through a symlink of its name: that one.
    bool throughLink = false;
    FileIdentity link;
};

// Finishes an earlier save of the name, takes the name's lock and opens the file for writing
// (a new name has none yet). Raises RuntimeError when the save cannot be made.
SaveTransaction beginSave(FileLayer& files, const std::string& path, int recordLength);

// Writes the pieces as above; raises RuntimeError when the save fails before its commit
// point. The save is over either way.
void commitSave(SaveTransaction& save, const std::vector<JournalPiece>& pieces);

// Lets go of the save: what was made for it goes again.
void dropSave(SaveTransaction& save);

// Before a load of the name at path, in folder: a journal an earlier save left is replayed
// into its file when whole (what a journal that is not whole made is removed), and removed.
// Raises RuntimeError when the journal cannot be dealt with.
void finishCutOffSave(FileLayer& files, int folder, const std::string& path,
                      const std::string& name, int recordLength);

}  // namespace zk
