#include "savegame/journal_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "savegame/file_errors.h"

namespace zk {

namespace {

// Two processes that open the journal as a third removes it may each lock a file nobody
// can find any more; each looks again, a few times.
constexpr int lockAttempts = 8;
// Larger than any journal a save writes; a larger file is torn, and is not read.
constexpr off_t largestJournal = 4096;

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

// Replays a whole journal into its file; a torn one was never acted on, so nothing is done.
void replay(FileLayer& files, const Journal& journal, const std::string& path) {
    Opened target = openJournalTarget(files, path, journal.createsFile);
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

}  // namespace

HeldJournal::~HeldJournal() {
    // Removed while still locked, so that no other process loses a journal it has just made.
    if (file.isOpen() && removeWhenDropped) {
        files->unlink(path);
    }
}

JournalLookup acquireJournal(FileLayer& files, const std::string& journalPath, bool create) {
    const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK;
    for (int attempt = 0; attempt < lockAttempts; ++attempt) {
        JournalLookup found;
        found.journal.files = &files;
        found.journal.path = journalPath;
        // Made here, or found: only a journal made here may be removed when it is not locked.
        Opened opened = create ? openFile(files, journalPath, flags | O_CREAT | O_EXCL, 0666)
                               : Opened{OpenFile{}, ENOENT};
        bool made = create && opened.error == 0;
        if (!create || opened.error == EEXIST) {
            made = false;
            opened = openFile(files, journalPath, flags);
        }
        if (opened.error != 0) {
            found.error = opened.error;
            return found;
        }
        found.journal.file = std::move(opened.file);
        found.journal.removeWhenDropped = made;
        const int fd = found.journal.file.fd();
        struct stat held {};
        struct stat named {};
        found.error = errorOf(files.flock(fd, LOCK_EX | LOCK_NB));
        if (found.error == 0) {
            found.error = errorOf(files.fstat(fd, held));
        }
        if (found.error != 0) {
            return found;  // the journal made here goes with it
        }
        if (!S_ISREG(held.st_mode)) {
            found.journal.file.close();
            found.error = EACCES;
            return found;
        }
        if (files.lstat(journalPath, named) == 0 && sameFile(held, named)) {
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
    return {HeldJournal{}, EWOULDBLOCK};
}

void recoverJournal(HeldJournal& journal, const std::string& path, int recordLength, bool keep) {
    FileLayer& files = *journal.files;
    const int fd = journal.file.fd();
    struct stat status {};
    if (files.fstat(fd, status) != 0) {
        raiseFileError(errno, FileStep::Read);
    }
    if (keep && status.st_size == 0) {
        return;  // just made, or left empty
    }
    if (const std::optional<Journal> found =
            decodeJournal(readJournal(files, fd, status.st_size), recordLength)) {
        replay(files, *found, path);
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

int writePieces(FileLayer& files, int fd, const std::vector<JournalPiece>& pieces) {
    for (const JournalPiece& piece : pieces) {
        if (const int error = writeAt(files, fd, piece.bytes, piece.offset); error != 0) {
            return error;
        }
        files.reached(SaveStep::PieceWritten);
    }
    return errorOf(files.fsync(fd));
}

Opened openJournalTarget(FileLayer& files, const std::string& path, bool mayCreate) {
    Opened target = openFile(files, path, O_RDWR | O_NONBLOCK);
    if (target.error == ENOENT && mayCreate) {
        // O_EXCL refuses a dangling symlink: its target is not the game's to create.
        target = openFile(files, path, O_RDWR | O_CREAT | O_EXCL, 0666);
        if (target.error == EEXIST) {
            target.error = EACCES;
        }
    }
    if (target.error != 0) {
        return target;
    }
    struct stat status {};
    if (files.fstat(target.file.fd(), status) != 0 || !S_ISREG(status.st_mode)) {
        return {OpenFile{}, EACCES};
    }
    return target;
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
