#pragma once

// Opening a saved game's name so that no other user can steer a load or a save elsewhere.
//
// In a folder someone but the player may write (a shared folder), a symbolic link is followed
// only when its owner is the player or the folder's owner, as the system protects links in
// sticky folders, but whatever the system's own setting; and a save opens only a regular file
// of the player's with one link. In the player's own folders links are followed as ever.
//
// Each name is opened without following and what was opened is checked on its descriptor, so
// a name swapped meanwhile is never written through. A link that may be followed is opened
// itself, its owner and text read from that descriptor, and its text opened the same way
// from the link's own folder.

#include <sys/stat.h>

#include <string>

#include "savegame/file_layer.h"
#include "savegame/journal.h"
#include "savegame/open_file.h"

namespace zk {

// The named file opened; or the error that stopped it (refused: EACCES by the rules above).
struct NamedFile {
    OpenFile file;
    struct stat status {};     // of the file opened
    bool throughLink = false;  // the name itself was a link
    FileIdentity link;         // that link
    bool refused = false;
    int error = 0;
};

// Opens the folder of path, each folder on the way as the rules allow, and names the file in
// it: 0, or the error.
int openFolderOf(FileLayer& files, const std::string& path, OpenFile& folder, std::string& name);

// Opens name in folder with flags (O_NOFOLLOW is added at each step); writing asks the save's
// checks.
NamedFile openNamed(FileLayer& files, int folder, const std::string& name, int flags, bool writing);

FileIdentity identityOf(const struct stat& status);

}  // namespace zk
