#include "savegame/save_transaction.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "console/errors.h"
#include "savegame/file_errors.h"
#include "savegame/link_rules.h"

namespace zk {

namespace {

// Two processes that open the journal as a third removes it may each lock a file nobody
// can find any more; each looks again, a few times.
constexpr int lockAttempts = 8;
// Larger than any journal a save writes; a larger file is torn, and is not read.
constexpr off_t largestJournal = 4096;
// What a journal open says when the name holds something that is not the player's journal:
// a symlink, a directory, a pipe or device, a file this user may not open.
constexpr int notPlayersErrors[] = {ELOOP, EISDIR, EACCES, EPERM, ENXIO, ENODEV, ETXTBSY};
// A whole journal whose file is no longer there under its name.
constexpr int fileGone = ESTALE;

bool isNotPlayersError(int error) {
    for (const int refusal : notPlayersErrors) {
        if (error == refusal) {
            return true;
        }
    }
    return false;
}

bool noRoom(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// Another user could have made, linked or still write anything else.
bool isPlayersJournal(FileLayer& files, const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_nlink == 1 && status.st_uid == files.userId() &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool isEarlier(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

std::string journalNameOf(const std::string& name) {
    return "." + name + ".journal";
}

// Writes every byte at offset, again after a signal; a short write is a full disk (ENOSPC).
int writeAt(FileLayer& files, int fd, std::string_view bytes, off_t offset) {
    ssize_t put = 0;
    do {
        put = files.pwrite(fd, bytes.data(), bytes.size(), offset);
    } while (put < 0 && errno == EINTR);
    if (put < 0) {
        return errno;
    }
    return static_cast<std::size_t>(put) == bytes.size() ? 0 : ENOSPC;
}

// The values in place, then the file flushed: 0, or the first error.
int writePieces(FileLayer& files, int fd, const std::vector<JournalPiece>& pieces) {
    for (const JournalPiece& piece : pieces) {
        if (const int error = writeAt(files, fd, piece.bytes, piece.offset)) {
            return error;
        }
        files.reached(SaveStep::PieceWritten);
    }
    return errorOf(files.fsync(fd));
}

// Some file systems cannot flush a folder; what was done in it stands all the same.
int syncFolder(FileLayer& files, int folder) {
    const int error = errorOf(files.fsync(folder));
    return error == EINVAL ? 0 : error;
}

// ---- The journal: found or made, believed, locked. ----

// The player's journal of the name, open and locked; or notPlayers when its name is taken by
// something else; or the error that stopped the look (ENOENT: none, and create is false;
// EWOULDBLOCK: another process holds it).
struct JournalLookup {
    OpenFile journal;
    bool made = false;
    bool notPlayers = false;
    int error = 0;
};

JournalLookup lookUpJournal(FileLayer& files, int folder, const std::string& journalName,
                            const std::string& journalPath, bool create) {
    const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK;
    for (int attempt = 0; attempt < lockAttempts; ++attempt) {
        JournalLookup found;
        int fd = -1;
        bool existed = true;  // whether the name was there, for a failed open
        if (create) {
            // Readable and writable by this user alone, or it could not be believed next time.
            fd = files.openAt(folder, journalName, flags | O_CREAT | O_EXCL, 0600);
            found.made = fd >= 0;
            existed = fd >= 0 || errno == EEXIST;
        }
        if (fd < 0 && existed) {
            fd = files.openAt(folder, journalName, flags, 0);
        }
        if (fd < 0) {
            const int error = errno;
            found.notPlayers = existed && isNotPlayersError(error);
            found.error = found.notPlayers ? 0 : error;
            return found;
        }
        found.journal = OpenFile{files, fd};
        struct stat held {};
        if (files.fstat(fd, held) != 0) {
            found.error = errno;
            return found;
        }
        if (!isPlayersJournal(files, held)) {
            return {OpenFile{}, false, true, 0};
        }
        if (const int error = errorOf(files.flock(fd, LOCK_EX | LOCK_NB))) {
            if (found.made) {
                files.unlink(journalPath);
            }
            return {OpenFile{}, false, false, error};
        }
        struct stat named {};
        if (files.lstat(journalPath, named) == 0 && identityOf(held) == identityOf(named)) {
            return found;
        }
        // Removed by its last holder before this lock: look again.
        if (!create) {
            return {OpenFile{}, false, false, ENOENT};
        }
    }
    return {OpenFile{}, false, false, EWOULDBLOCK};
}

// ---- The end of a cut-off save: replay, or remove what it made. ----

// The whole journal; a read error raises, a journal too large to be one is returned empty.
std::string readJournal(FileLayer& files, int fd, off_t size) {
    if (size <= 0 || size > largestJournal) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const ReadResult read = readAt(files, fd, bytes, 0);
    if (read.error != 0) {
        raiseFileError(read.error, FileStep::Read);
    }
    bytes.resize(read.count);
    return bytes;
}

// The file the journal was made for, opened, when the name still leads to it as the save
// went: through the same symlink or none, as the link rules allow. fileGone when the name
// leads elsewhere or nowhere.
Opened openJournalTarget(FileLayer& files, int folder, const std::string& name,
                         const Journal& journal) {
    NamedFile named = openNamed(files, folder, name, O_RDWR | O_NONBLOCK, true);
    if (named.refused || named.error == ENOENT || named.error == ELOOP) {
        return {OpenFile{}, fileGone};
    }
    if (named.error != 0) {
        return {OpenFile{}, named.error};
    }
    if (named.throughLink != journal.throughLink ||
        (named.throughLink && named.link != journal.link) || !S_ISREG(named.status.st_mode) ||
        identityOf(named.status) != journal.file) {
        return {OpenFile{}, fileGone};
    }
    return {std::move(named.file), 0};
}

// Replays a whole journal into its file, when that file is still there.
void replay(FileLayer& files, int folder, const std::string& name, const Journal& journal) {
    Opened target = openJournalTarget(files, folder, name, journal);
    if (target.error == fileGone) {
        return;  // nothing left to bring up to date: the journal is dropped
    }
    if (target.error != 0) {
        raiseFileError(target.error, FileStep::Open);
    }
    int error = errorOf(files.flock(target.file.fd(), LOCK_EX | LOCK_NB));
    if (error == 0) {
        error = writePieces(files, target.file.fd(), journal.pieces);
    }
    if (error != 0) {
        raiseFileError(error, FileStep::Write);
    }
}

// Removes the empty file a cut-off save of a new name made and never wrote: the one the torn
// journal names (made, when the journal is known only empty, while the journal stood: never
// earlier than it). Any other file at the name is left as it is.
void removeMadeFile(FileLayer& files, int folder, const std::string& path, const std::string& name,
                    const std::optional<Journal>& header, const struct stat& journal) {
    const NamedFile named = openNamed(files, folder, name, O_RDONLY | O_NONBLOCK, false);
    if (named.error != 0 || named.throughLink) {
        return;
    }
    const struct stat& status = named.status;
    const bool made =
        header ? identityOf(status) == header->file : !isEarlier(status.st_ctim, journal.st_ctim);
    if (made && S_ISREG(status.st_mode) && status.st_size == 0 && status.st_nlink == 1 &&
        status.st_uid == files.userId()) {
        files.unlink(path);
    }
}

// Brings the file to what the held journal says when it is whole and made for the file the
// name leads to now; removes what a journal that is not whole made; leaves the journal empty
// (keep: still held) or removes it. A journal made just now holds nothing to finish.
void finishJournal(FileLayer& files, int folder, const std::string& path, const std::string& name,
                   int journal, bool found, int recordLength, bool keep) {
    struct stat status {};
    if (files.fstat(journal, status) != 0) {
        raiseFileError(errno, FileStep::Read);
    }
    if (keep && status.st_size == 0 && !found) {
        return;
    }
    const std::string bytes = readJournal(files, journal, status.st_size);
    if (const std::optional<Journal> whole = decodeJournal(bytes, recordLength)) {
        replay(files, folder, name, *whole);
    } else if (found && status.st_size == 0) {
        removeMadeFile(files, folder, path, name, std::nullopt, status);  // cut off before it
    } else if (const std::optional<Journal> header = decodeJournalHeader(bytes);
               found && header && header->createsFile) {
        removeMadeFile(files, folder, path, name, header, status);  // cut off while written
    }
    if (keep) {
        if (status.st_size != 0 && files.ftruncate(journal, 0) != 0) {
            raiseFileError(errno, FileStep::Write);
        }
        return;
    }
    if (files.unlink(journalPathOf(path)) != 0) {
        raiseFileError(errno, FileStep::Other);
    }
    // The journal is gone either way; a folder that cannot be flushed only means it may come
    // back after a power cut, to be replayed once more.
    syncFolder(files, folder);
}

// ---- The save's own steps. ----

[[noreturn]] void failWith(SaveTransaction& save, int systemError, FileStep step) {
    dropSave(save);
    raiseFileError(systemError, step);
}

void lockOrFail(SaveTransaction& save) {
    if (const int error = errorOf(save.files->flock(save.file.fd(), LOCK_EX | LOCK_NB))) {
        failWith(save, error, FileStep::Open);
    }
}

// Makes the file of a save under a new name, locked; never at the end of a symlink.
void makeFile(SaveTransaction& save) {
    const int fd = save.files->openAt(save.folder.fd(), save.name,
                                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd < 0) {
        // The name is locked, so whatever made it meanwhile is another's: a conflict.
        failWith(save, errno == EEXIST ? EWOULDBLOCK : errno, FileStep::Create);
    }
    save.file = OpenFile{*save.files, fd};
    save.madeFile = true;
    lockOrFail(save);
}

// The values written straight in place, as when no journal can be had; a file made for
// them is flushed into its folder too.
void writeInPlace(SaveTransaction& save, const std::vector<JournalPiece>& pieces) {
    if (!save.file.isOpen()) {
        makeFile(save);
    }
    int error = writePieces(*save.files, save.file.fd(), pieces);
    if (error == 0 && save.madeFile) {
        error = syncFolder(*save.files, save.folder.fd());
    }
    if (error != 0) {
        failWith(save, error, FileStep::Write);  // a file made for it goes too
    }
    save.madeFile = false;  // it stands
    dropSave(save);
}

// The journal written and flushed: 0, or the error.
int writeJournal(SaveTransaction& save, const std::vector<JournalPiece>& pieces) {
    FileLayer& files = *save.files;
    struct stat status {};
    if (files.fstat(save.file.fd(), status) != 0) {
        return errno;
    }
    Journal journal;
    journal.createsFile = save.madeFile;
    journal.recordLength = save.recordLength;
    journal.pieces = pieces;
    journal.file = identityOf(status);
    journal.throughLink = save.throughLink;
    journal.link = save.link;
    if (const int error = writeAt(files, save.journal.fd(), encodeJournal(journal), 0)) {
        return error;
    }
    files.reached(SaveStep::JournalWritten);
    return errorOf(files.fsync(save.journal.fd()));
}

}  // namespace

SaveTransaction::SaveTransaction(SaveTransaction&& other) noexcept {
    *this = std::move(other);
}

SaveTransaction& SaveTransaction::operator=(SaveTransaction&& other) noexcept {
    if (this != &other) {
        dropSave(*this);
        files = std::exchange(other.files, nullptr);  // the moved-from one drops nothing
        recordLength = other.recordLength;
        path = std::move(other.path);
        folder = std::move(other.folder);
        name = std::move(other.name);
        journalName = std::move(other.journalName);
        journal = std::move(other.journal);
        journalMade = other.journalMade;
        inPlace = other.inPlace;
        journalRefused = other.journalRefused;
        file = std::move(other.file);
        madeFile = other.madeFile;
        throughLink = other.throughLink;
        link = other.link;
    }
    return *this;
}

SaveTransaction::~SaveTransaction() {
    dropSave(*this);
}

SaveTransaction beginSave(FileLayer& files, const std::string& path, int recordLength) {
    SaveTransaction save;
    save.files = &files;
    save.recordLength = recordLength;
    save.path = path;
    if (const int error = openFolderOf(files, path, save.folder, save.name)) {
        raiseFileError(error, FileStep::Open);
    }
    save.journalName = journalNameOf(save.name);
    const int folder = save.folder.fd();

    // The journal: the name's lock, and what an earlier save left to finish.
    JournalLookup found = lookUpJournal(files, folder, save.journalName, journalPathOf(path), true);
    if (noRoom(found.error) || found.error == EACCES) {
        // No room for a journal, or a folder this user may not write: an overwrite is still
        // written in place, as it needs neither.
        save.inPlace = true;
        save.journalRefused = found.error;
    } else if (found.notPlayers) {
        save.inPlace = true;  // not the player's journal: left alone, and no other can be made
    } else if (found.error != 0) {
        raiseFileError(found.error, FileStep::Create);
    } else {
        save.journal = std::move(found.journal);
        save.journalMade = found.made;
        finishJournal(files, folder, path, save.name, save.journal.fd(), !found.made, recordLength,
                      true);
        save.journalMade = true;  // from here on the journal is this save's own
        files.reached(SaveStep::JournalCreated);
    }

    // The file, with write access asked for now, so that a save over a file this user may
    // not write is refused before anything is written; a new name has none yet.
    NamedFile opened = openNamed(files, folder, save.name, O_RDWR | O_NONBLOCK, true);
    if (opened.error == ENOENT && opened.throughLink) {
        failWith(save, EACCES, FileStep::Open);  // a dangling symlink: never made at its end
    }
    if (opened.error != 0 && opened.error != ENOENT) {
        failWith(save, opened.error, FileStep::Open);
    }
    if (opened.error == ENOENT) {
        struct stat status {};
        if (files.lstat(path, status) == 0) {
            // A file that was not there and now is, another's doing.
            failWith(save, S_ISLNK(status.st_mode) ? EACCES : ENOENT, FileStep::Open);
        }
        if (save.journalRefused != 0) {
            // What refused the journal refuses a new file beside it too.
            failWith(save, save.journalRefused, FileStep::Create);
        }
        return save;
    }
    save.file = std::move(opened.file);
    save.throughLink = opened.throughLink;
    save.link = opened.link;
    lockOrFail(save);
    if (!S_ISREG(opened.status.st_mode)) {
        failWith(save, EACCES, FileStep::Open);  // anything but a plain file is no saved game
    }
    return save;
}

void commitSave(SaveTransaction& save, const std::vector<JournalPiece>& pieces) {
    FileLayer& files = *save.files;
    if (save.inPlace) {
        writeInPlace(save, pieces);
        return;
    }
    if (!save.file.isOpen()) {
        makeFile(save);  // made before the journal, which names it
    }
    if (const int error = writeJournal(save, pieces)) {
        // A full disk does not stop an overwrite: it needs no new block.
        if (noRoom(error) && !save.madeFile) {
            writeInPlace(save, pieces);
            return;
        }
        failWith(save, error, FileStep::Write);
    }
    if (const int error = syncFolder(files, save.folder.fd())) {
        failWith(save, error, FileStep::Write);
    }
    files.reached(SaveStep::Committed);

    // From here nothing fails the save: what is not done now the journal redoes at the next
    // use of the name.
    save.journalMade = false;  // the journal now holds the save
    save.madeFile = false;     // and the file it made
    if (writePieces(files, save.file.fd(), pieces) == 0) {
        files.reached(SaveStep::FileFlushed);
        if (files.unlink(journalPathOf(save.path)) == 0) {
            files.reached(SaveStep::JournalRemoved);
            syncFolder(files, save.folder.fd());
        }
    }
    dropSave(save);
}

void dropSave(SaveTransaction& save) {
    if (save.files == nullptr) {
        return;
    }
    if (save.madeFile) {
        save.files->unlink(save.path);  // made for a save that never stood
    }
    // Removed while still locked, so that no other process loses a journal it has just made.
    if (save.journal.isOpen() && save.journalMade) {
        save.files->unlink(journalPathOf(save.path));
    }
    save.journal.close();
    save.file.close();
    save.madeFile = false;
    save.journalMade = false;
    save.inPlace = false;
}

void finishCutOffSave(FileLayer& files, int folder, const std::string& path,
                      const std::string& name, int recordLength) {
    JournalLookup found =
        lookUpJournal(files, folder, journalNameOf(name), journalPathOf(path), false);
    if (found.error != 0 && found.error != ENOENT) {
        raiseFileError(found.error, FileStep::Open);
    }
    if (found.error == 0 && !found.notPlayers) {
        finishJournal(files, folder, path, name, found.journal.fd(), true, recordLength, false);
    }
}

}  // namespace zk
