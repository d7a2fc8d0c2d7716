#include "savegame/record_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "console/errors.h"
#include "savegame/file_errors.h"

namespace zk {

namespace {

// The system's path of a saved-game name.
std::string systemPath(std::string_view fileName) {
    const bool drive =
        fileName.size() >= 2 && fileName[1] == ':' &&
        ((fileName[0] >= 'A' && fileName[0] <= 'Z') || (fileName[0] >= 'a' && fileName[0] <= 'z'));
    if (drive) {
        throw RuntimeError(fileCode::pathNotFound);
    }
    std::string path{fileName};
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

void closeQuietly(FileLayer& files, int& fd) {
    if (fd >= 0) {
        files.close(fd);
        fd = -1;
    }
}

// Releases everything the file holds. A save's journal goes too while it holds nothing that
// stands; once the save has committed it stays until the save is written in place.
void release(RecordFile& file) {
    if (file.files == nullptr) {
        return;
    }
    if (file.journalFd >= 0 && file.saving && !file.journalPath.empty()) {
        file.files->unlink(file.journalPath);
    }
    closeQuietly(*file.files, file.journalFd);
    closeQuietly(*file.files, file.fd);
}

[[noreturn]] void failWith(RecordFile& file, int systemError, FileStep step) {
    release(file);
    raiseFileError(systemError, step);
}

off_t recordOffset(const RecordFile& file, int record) {
    return static_cast<off_t>(record - 1) * static_cast<off_t>(file.recordLength);
}

// Reads count bytes at offset; the ones past the end of the file stay zero.
std::string readBytes(RecordFile& file, off_t offset, std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = file.files->pread(file.fd, bytes.data() + done, count - done,
                                              offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            raiseFileError(errno, FileStep::Read);
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

void gather(RecordFile& file, int record, std::string bytes) {
    if (!bytes.empty()) {
        file.pieces.push_back(JournalPiece{recordOffset(file, record), std::move(bytes)});
    }
}

void lockOrFail(RecordFile& file, int operation) {
    if (file.files->flock(file.fd, operation | LOCK_NB) != 0) {
        failWith(file, errno, FileStep::Open);
    }
}

// Anything but a plain file cannot be a saved game.
void requirePlainFile(RecordFile& file) {
    struct stat status {};
    if (file.files->fstat(file.fd, status) != 0) {
        failWith(file, errno, FileStep::Open);
    }
    if (!S_ISREG(status.st_mode)) {
        release(file);
        throw RuntimeError(fileCode::accessError);
    }
}

RecordFile startFile(FileLayer& files, std::string_view fileName, int recordLength) {
    RecordFile file;
    file.files = &files;
    file.recordLength = recordLength;
    file.path = systemPath(fileName);
    file.journalPath = journalPathOf(file.path);
    return file;
}

// Creates the empty file a load of a missing name leaves, never at the end of a symlink.
void createForReading(RecordFile& file) {
    file.fd = file.files->open(file.path, O_RDONLY | O_CREAT | O_EXCL, 0666);
    if (file.fd >= 0) {
        return;
    }
    if (errno != EEXIST) {
        raiseFileError(errno, FileStep::Create);
    }
    // Made by another process meanwhile, or a dangling symlink.
    file.fd = file.files->open(file.path, O_RDONLY | O_NONBLOCK, 0);
    if (file.fd < 0) {
        raiseFileError(errno == ENOENT ? EACCES : errno, FileStep::Open);
    }
}

bool noRoom(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// The values written straight in place, as when no journal fits on the disk.
void writeInPlace(RecordFile& file) {
    if (!writePieces(*file.files, file.fd, file.pieces)) {
        failWith(file, errno, FileStep::Write);
    }
    release(file);
}

// The journal written and flushed; false, with errno, when that failed.
bool writeJournal(RecordFile& file) {
    FileLayer& files = *file.files;
    const std::string bytes = encodeJournal(Journal{file.fd < 0, file.recordLength, file.pieces});
    ssize_t put = 0;
    do {
        put = files.pwrite(file.journalFd, bytes.data(), bytes.size(), 0);
    } while (put < 0 && errno == EINTR);
    if (put >= 0 && static_cast<std::size_t>(put) != bytes.size()) {
        errno = ENOSPC;
    }
    if (put < 0 || static_cast<std::size_t>(put) != bytes.size()) {
        return false;
    }
    files.reached(SaveStep::JournalWritten);
    return files.fsync(file.journalFd) == 0;
}

// After the commit point nothing fails the save: what is not done here the journal redoes
// at the next use of the name.
void applyCommitted(RecordFile& file) {
    FileLayer& files = *file.files;
    file.saving = false;  // the journal now holds the save
    if (file.fd < 0) {
        file.fd = openJournalTarget(files, file.path, true);
    }
    if (file.fd < 0 || !writePieces(files, file.fd, file.pieces)) {
        release(file);
        return;
    }
    files.reached(SaveStep::FileFlushed);
    if (files.unlink(file.journalPath) == 0) {
        files.reached(SaveStep::JournalRemoved);
        syncDirectoryOf(files, file.path);
    }
    release(file);
}

void closeSave(RecordFile& file) {
    if (file.writeFailed) {
        release(file);
        return;
    }
    if (file.journalFd < 0) {
        writeInPlace(file);
        return;
    }
    if (!writeJournal(file)) {
        // A full disk does not stop an overwrite: it needs no new block.
        if (noRoom(errno) && file.fd >= 0) {
            writeInPlace(file);
            return;
        }
        failWith(file, errno, FileStep::Write);
    }
    if (!syncDirectoryOf(*file.files, file.path)) {
        failWith(file, errno, FileStep::Write);
    }
    file.files->reached(SaveStep::Committed);
    applyCommitted(file);
}

}  // namespace

RecordFile::RecordFile(RecordFile&& other) noexcept
    : files(std::exchange(other.files, nullptr)),
      recordLength(other.recordLength),
      fd(std::exchange(other.fd, -1)),
      journalFd(std::exchange(other.journalFd, -1)),
      path(std::move(other.path)),
      journalPath(std::move(other.journalPath)),
      saving(other.saving),
      journalError(other.journalError),
      writeFailed(other.writeFailed),
      pieces(std::move(other.pieces)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        release(*this);
        files = std::exchange(other.files, nullptr);
        recordLength = other.recordLength;
        fd = std::exchange(other.fd, -1);
        journalFd = std::exchange(other.journalFd, -1);
        path = std::move(other.path);
        journalPath = std::move(other.journalPath);
        saving = other.saving;
        journalError = other.journalError;
        writeFailed = other.writeFailed;
        pieces = std::move(other.pieces);
    }
    return *this;
}

RecordFile::~RecordFile() {
    release(*this);
}

RecordFile openForReading(FileLayer& files, std::string_view fileName, int recordLength) {
    RecordFile file = startFile(files, fileName, recordLength);
    file.journalFd = acquireJournal(files, file.journalPath, false);
    if (file.journalFd < 0 && errno != ENOENT) {
        raiseFileError(errno, FileStep::Open);
    }
    if (file.journalFd >= 0) {
        recoverJournal(files, file.journalFd, file.journalPath, file.path, recordLength, false);
    }
    // Without O_NONBLOCK a pipe of that name would hold the game until something writes to
    // it; with it, the open returns and the pipe is refused as no plain file.
    file.fd = files.open(file.path, O_RDONLY | O_NONBLOCK, 0);
    if (file.fd < 0 && errno == ENOENT) {
        createForReading(file);  // loading a name that does not exist leaves an empty file
    } else if (file.fd < 0) {
        raiseFileError(errno, FileStep::Open);
    }
    lockOrFail(file, LOCK_SH);
    requirePlainFile(file);
    return file;
}

RecordFile openForWriting(FileLayer& files, std::string_view fileName, int recordLength) {
    RecordFile file = startFile(files, fileName, recordLength);
    file.journalFd = acquireJournal(files, file.journalPath, true);
    if (file.journalFd < 0 && (noRoom(errno) || errno == EACCES)) {
        // No room for a journal, or a directory this user may not write: an overwrite is
        // still written in place, as it needs neither.
        file.journalError = errno;
    } else if (file.journalFd < 0) {
        raiseFileError(errno, FileStep::Create);
    } else {
        recoverJournal(files, file.journalFd, file.journalPath, file.path, recordLength, true);
        file.saving = true;  // from here on the journal is this save's own
        files.reached(SaveStep::JournalCreated);
    }
    // Write access is asked for now, so that a save over a file this user may not write is
    // refused before anything is written.
    file.fd = files.open(file.path, O_RDWR | O_NONBLOCK, 0);
    if (file.fd < 0 && errno != ENOENT) {
        failWith(file, errno, FileStep::Open);
    }
    if (file.fd < 0) {
        struct stat status {};
        if (files.lstat(file.path, status) == 0) {
            failWith(file, EACCES, FileStep::Open);  // a dangling symlink
        }
        if (file.journalError != 0) {
            failWith(file, file.journalError, FileStep::Create);
        }
        return file;
    }
    lockOrFail(file, LOCK_EX);
    requirePlainFile(file);
    return file;
}

std::string readText(RecordFile& file, int record) {
    const off_t offset = recordOffset(file, record);
    const std::string lengthBytes = readBytes(file, offset, 2);
    const int length = static_cast<unsigned char>(lengthBytes[0]) |
                       (static_cast<unsigned char>(lengthBytes[1]) << 8);
    if (length + 2 > file.recordLength) {
        throw RuntimeError(fileCode::badRecordLength);
    }
    return readBytes(file, offset + 2, static_cast<std::size_t>(length));
}

int16_t readInteger(RecordFile& file, int record) {
    const std::string bytes = readBytes(file, recordOffset(file, record), 2);
    const int value =
        static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8);
    return static_cast<int16_t>(value);
}

void writeText(RecordFile& file, int record, std::string_view text) {
    if (static_cast<long long>(text.size()) + 2 > file.recordLength) {
        file.writeFailed = true;
        throw RuntimeError(fileCode::badRecordLength);
    }
    const auto length = static_cast<uint16_t>(text.size());
    std::string bytes;
    bytes += static_cast<char>(length & 0xFF);
    bytes += static_cast<char>(length >> 8);
    bytes += text;
    gather(file, record, std::move(bytes));
}

void writeInteger(RecordFile& file, int record, int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    gather(file, record, {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)});
}

void close(RecordFile& file) {
    if (file.files == nullptr) {
        return;
    }
    if (file.saving || file.journalError != 0) {
        closeSave(file);
        return;
    }
    release(file);
}

}  // namespace zk
