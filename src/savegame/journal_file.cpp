#include "savegame/journal_file.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <optional>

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

// Another user could have made, linked or still write anything else.
bool isPlayersOwn(FileLayer& files, const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_nlink == 1 && status.st_uid == files.userId() &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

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
Opened openJournalTarget(FileLayer& files, const std::string& path, const Journal& journal) {
    NamedFile named = openNamed(files, path, O_RDWR | O_NONBLOCK, true);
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

bool isEarlier(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Removes the empty file a cut-off save of a new name made and never wrote: the one the torn
// journal names (made, when the journal is known only empty, while the journal stood: never
// earlier than it). Any other file at the name is left as it is.
void removeMadeFile(FileLayer& files, const std::string& path, const std::optional<Journal>& header,
                    const struct stat& journal) {
    NamedFile named = openNamed(files, path, O_RDONLY | O_NONBLOCK, false);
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

// Replays a whole journal into its file, when that file is still there.
void replay(FileLayer& files, const Journal& journal, const std::string& path) {
    Opened target = openJournalTarget(files, path, journal);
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

// A journal of that path opened, made here when create allows; or the error of the open
// that failed, and whether the name was there.
struct JournalOpen {
    Opened opened;
    bool made = false;
    bool existed = true;
};

JournalOpen openJournal(FileLayer& files, const std::string& journalPath, bool create) {
    const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK;
    if (create) {
        // Readable and writable by this user alone, or it could not be believed next time.
        Opened opened = openFile(files, journalPath, flags | O_CREAT | O_EXCL, 0600);
        if (opened.error != EEXIST) {
            const bool made = opened.error == 0;
            return {std::move(opened), made, made};
        }
    }
    return {openFile(files, journalPath, flags), false, true};
}

}  // namespace

HeldJournal::~HeldJournal() {
    // Removed while still locked, so that no other process loses a journal it has just made.
    if (file.isOpen() && removeWhenDropped) {
        files->unlink(path);
    }
}

JournalLookup acquireJournal(FileLayer& files, const std::string& journalPath, bool create) {
    for (int attempt = 0; attempt < lockAttempts; ++attempt) {
        JournalLookup found;
        found.journal.files = &files;
        found.journal.path = journalPath;
        JournalOpen opening = openJournal(files, journalPath, create);
        if (opening.opened.error != 0) {
            found.notPlayers = opening.existed && isNotPlayersError(opening.opened.error);
            found.error = found.notPlayers ? 0 : opening.opened.error;
            return found;
        }
        found.journal.file = std::move(opening.opened.file);
        // Only a journal made here may be removed while it holds nothing.
        found.journal.removeWhenDropped = opening.made;
        const int fd = found.journal.file.fd();
        struct stat held {};
        if (files.fstat(fd, held) != 0) {
            found.error = errno;
            return found;
        }
        if (!isPlayersOwn(files, held)) {
            found.journal.file.close();
            found.notPlayers = true;
            return found;
        }
        if (const int error = errorOf(files.flock(fd, LOCK_EX | LOCK_NB))) {
            found.error = error;
            return found;  // the journal made here goes with it
        }
        struct stat named {};
        if (files.lstat(journalPath, named) == 0 && identityOf(held) == identityOf(named)) {
            return found;
        }
        // Removed by its last holder before this lock: look again.
        found.journal.removeWhenDropped = false;
        if (!create) {
            found.journal.file.close();
            found.error = ENOENT;
            return found;
        }
    }
    return {HeldJournal{}, false, EWOULDBLOCK};
}

void recoverJournal(HeldJournal& journal, const std::string& path, int recordLength, bool keep) {
    FileLayer& files = *journal.files;
    const int fd = journal.file.fd();
    struct stat status {};
    if (files.fstat(fd, status) != 0) {
        raiseFileError(errno, FileStep::Read);
    }
    // A journal just made here holds nothing of an earlier save.
    const bool found = !journal.removeWhenDropped;
    if (keep && status.st_size == 0 && !found) {
        return;
    }
    const std::string bytes = readJournal(files, fd, status.st_size);
    if (const std::optional<Journal> whole = decodeJournal(bytes, recordLength)) {
        replay(files, *whole, path);
    } else if (found && status.st_size == 0) {
        removeMadeFile(files, path, std::nullopt, status);  // cut off before it was written
    } else if (const std::optional<Journal> header = decodeJournalHeader(bytes);
               found && header && header->createsFile) {
        removeMadeFile(files, path, header, status);  // cut off while it was written
    }
    if (keep && status.st_size == 0) {
        return;
    }
    if (keep) {
        if (files.ftruncate(fd, 0) != 0) {
            raiseFileError(errno, FileStep::Write);
        }
        return;
    }
    if (files.unlink(journal.path) != 0) {
        raiseFileError(errno, FileStep::Other);
    }
    // The journal is gone either way; a directory that cannot be flushed only means it may
    // come back after a power cut, to be replayed once more.
    syncDirectoryOf(files, path);
    journal.file.close();
}

int identifyTarget(FileLayer& files, int fd, Journal& journal) {
    struct stat status {};
    if (files.fstat(fd, status) != 0) {
        return errno;
    }
    journal.file = identityOf(status);
    return 0;
}

int writePieces(FileLayer& files, int fd, const std::vector<JournalPiece>& pieces) {
    for (const JournalPiece& piece : pieces) {
        if (const int error = writeAt(files, fd, piece.bytes, piece.offset); error != 0) {
            return error;
        }
        files.reached(SaveStep::PieceWritten);
    }
    return errorOf(files.fsync(fd));
}

int syncDirectoryOf(FileLayer& files, const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string directory =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const Opened opened = openFile(files, directory, O_RDONLY | O_DIRECTORY);
    if (opened.error != 0) {
        return opened.error;
    }
    // Some file systems cannot flush a directory; what was done there stands all the same.
    const int error = errorOf(files.fsync(opened.file.fd()));
    return error == EINVAL ? 0 : error;
}

}  // namespace zk
