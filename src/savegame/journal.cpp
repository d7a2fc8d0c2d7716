#include "savegame/journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "savegame/file_errors.h"

namespace zk {

namespace {

constexpr std::string_view magic = "ZKJOURNL";
constexpr std::size_t headerSize = 12;
constexpr std::size_t pieceHeaderSize = 10;
constexpr std::size_t checksumSize = 8;
constexpr uint8_t createsFileFlag = 1;
// Two processes that open the journal as a third removes it may each lock a file nobody
// can find any more; each looks again, a few times.
constexpr int lockAttempts = 8;
// Larger than any journal a save writes; a larger file is torn, and is not read.
constexpr off_t largestJournal = 4096;

uint64_t checksumOf(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    }
    return hash;
}

void putNumber(std::string& out, uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

uint64_t numberAt(std::string_view bytes, std::size_t at, int size) {
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// A save writes only value bytes: from the start of one of its records, within it.
bool isSavePiece(uint64_t offset, uint64_t length, int recordLength) {
    const auto record = static_cast<uint64_t>(recordLength);
    return length >= 1 && length <= record && offset % record == 0 &&
           offset / record < static_cast<uint64_t>(journalMostPieces);
}

// The whole journal; a read error raises, a journal too large to be one is returned empty.
std::string readJournal(FileLayer& files, int fd, off_t size) {
    if (size <= 0 || size > largestJournal) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            files.pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            raiseFileError(errno, FileStep::Read);
        }
        if (got == 0) {
            bytes.resize(done);
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Replays a whole journal into its file; a torn one was never acted on, so nothing is done.
void replay(FileLayer& files, const Journal& journal, const std::string& path) {
    const int fd = openJournalTarget(files, path, journal.createsFile);
    if (fd < 0) {
        raiseFileError(errno, FileStep::Open);
    }
    if (files.flock(fd, LOCK_EX | LOCK_NB) != 0 || !writePieces(files, fd, journal.pieces)) {
        const int error = errno;
        files.close(fd);
        raiseFileError(error, FileStep::Write);
    }
    files.close(fd);
}

}  // namespace

std::string encodeJournal(const Journal& journal) {
    std::string out{magic};
    out += static_cast<char>(journal.createsFile ? createsFileFlag : 0);
    out += static_cast<char>(journal.pieces.size());
    putNumber(out, static_cast<uint64_t>(journal.recordLength), 2);
    for (const JournalPiece& piece : journal.pieces) {
        putNumber(out, static_cast<uint64_t>(piece.offset), 8);
        putNumber(out, piece.bytes.size(), 2);
        out += piece.bytes;
    }
    putNumber(out, checksumOf(out), 8);
    return out;
}

std::optional<Journal> decodeJournal(std::string_view bytes, int recordLength) {
    if (bytes.size() < headerSize + checksumSize || bytes.substr(0, magic.size()) != magic) {
        return std::nullopt;
    }
    const std::size_t body = bytes.size() - checksumSize;
    if (numberAt(bytes, body, 8) != checksumOf(bytes.substr(0, body))) {
        return std::nullopt;
    }
    const auto flags = static_cast<uint8_t>(bytes[8]);
    const auto count = static_cast<uint8_t>(bytes[9]);
    if ((flags & ~createsFileFlag) != 0 || count > journalMostPieces ||
        numberAt(bytes, 10, 2) != static_cast<uint64_t>(recordLength)) {
        return std::nullopt;
    }
    Journal journal{(flags & createsFileFlag) != 0, recordLength, {}};
    std::size_t at = headerSize;
    for (int i = 0; i < count; ++i) {
        if (body - at < pieceHeaderSize) {
            return std::nullopt;
        }
        const uint64_t offset = numberAt(bytes, at, 8);
        const uint64_t length = numberAt(bytes, at + 8, 2);
        at += pieceHeaderSize;
        if (!isSavePiece(offset, length, recordLength) || body - at < length) {
            return std::nullopt;
        }
        journal.pieces.push_back(
            JournalPiece{static_cast<off_t>(offset), std::string{bytes.substr(at, length)}});
        at += length;
    }
    if (at != body) {
        return std::nullopt;
    }
    return journal;
}

std::string journalPathOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameStart) + "." + path.substr(nameStart) + ".journal";
}

int acquireJournal(FileLayer& files, const std::string& journalPath, bool create) {
    const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK;
    for (int attempt = 0; attempt < lockAttempts; ++attempt) {
        // Made here, or found: only a journal made here may be removed when it is not locked.
        bool made = create;
        int fd = create ? files.open(journalPath, flags | O_CREAT | O_EXCL, 0666) : -1;
        if (!create || (fd < 0 && errno == EEXIST)) {
            made = false;
            fd = files.open(journalPath, flags, 0);
        }
        if (fd < 0) {
            return -1;
        }
        struct stat held {};
        struct stat named {};
        if (files.flock(fd, LOCK_EX | LOCK_NB) != 0 || files.fstat(fd, held) != 0) {
            const int error = errno;
            if (made) {
                files.unlink(journalPath);
            }
            files.close(fd);
            errno = error;
            return -1;
        }
        if (!S_ISREG(held.st_mode)) {
            files.close(fd);
            errno = EACCES;
            return -1;
        }
        if (files.lstat(journalPath, named) == 0 && sameFile(held, named)) {
            return fd;
        }
        files.close(fd);  // removed by its last holder before this lock: look again
        if (!create) {
            errno = ENOENT;
            return -1;
        }
    }
    errno = EWOULDBLOCK;
    return -1;
}

void recoverJournal(FileLayer& files, int& journalFd, const std::string& journalPath,
                    const std::string& path, int recordLength, bool keep) {
    struct stat status {};
    if (files.fstat(journalFd, status) != 0) {
        raiseFileError(errno, FileStep::Read);
    }
    if (keep && status.st_size == 0) {
        return;  // just made, or left empty
    }
    if (const std::optional<Journal> journal =
            decodeJournal(readJournal(files, journalFd, status.st_size), recordLength)) {
        replay(files, *journal, path);
    }
    if (keep) {
        if (files.ftruncate(journalFd, 0) != 0) {
            raiseFileError(errno, FileStep::Write);
        }
        return;
    }
    if (files.unlink(journalPath) != 0) {
        raiseFileError(errno, FileStep::Other);
    }
    // The journal is gone either way; a directory that cannot be flushed only means it may
    // come back after a power cut, to be replayed once more.
    syncDirectoryOf(files, path);
    files.close(journalFd);
    journalFd = -1;
}

bool writePieces(FileLayer& files, int fd, const std::vector<JournalPiece>& pieces) {
    for (const JournalPiece& piece : pieces) {
        ssize_t put = 0;
        do {
            put = files.pwrite(fd, piece.bytes.data(), piece.bytes.size(), piece.offset);
        } while (put < 0 && errno == EINTR);
        if (put < 0) {
            return false;
        }
        if (static_cast<std::size_t>(put) != piece.bytes.size()) {
            errno = ENOSPC;
            return false;
        }
        files.reached(SaveStep::PieceWritten);
    }
    return files.fsync(fd) == 0;
}

int openJournalTarget(FileLayer& files, const std::string& path, bool mayCreate) {
    int fd = files.open(path, O_RDWR | O_NONBLOCK, 0);
    if (fd < 0 && errno == ENOENT && mayCreate) {
        // O_EXCL refuses a dangling symlink: its target is not the game's to create.
        fd = files.open(path, O_RDWR | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno == EEXIST) {
            errno = EACCES;
        }
    }
    if (fd < 0) {
        return -1;
    }
    struct stat status {};
    if (files.fstat(fd, status) != 0 || !S_ISREG(status.st_mode)) {
        files.close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

bool syncDirectoryOf(FileLayer& files, const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string directory =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = files.open(directory, O_RDONLY | O_DIRECTORY, 0);
    if (fd < 0) {
        return false;
    }
    // Some file systems cannot flush a directory; what was done there stands all the same.
    const bool synced = files.fsync(fd) == 0 || errno == EINVAL;
    files.close(fd);
    return synced;
}

}  // namespace zk
