#include "savegame/record_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "console/errors.h"
#include "savegame/file_errors.h"

namespace zk {

namespace {

constexpr int copyAttempts = 100;
constexpr std::size_t copyChunk = 65536;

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

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

void closeQuietly(FileLayer& files, int& fd) {
    if (fd >= 0) {
        files.close(fd);
        fd = -1;
    }
}

// Drops a save's copy and releases everything the file holds.
void release(RecordFile& file) {
    if (file.files == nullptr) {
        return;
    }
    closeQuietly(*file.files, file.copyFd);
    if (!file.copyPath.empty()) {
        file.files->unlink(file.copyPath);
        file.copyPath.clear();
    }
    closeQuietly(*file.files, file.fd);
}

[[noreturn]] void failWith(RecordFile& file, int systemError, FileStep step) {
    release(file);
    raiseFileError(systemError, step);
}

off_t recordOffset(const RecordFile& file, int record) {
    return static_cast<off_t>(record - 1) * static_cast<off_t>(file.recordLength);
}

int dataFd(const RecordFile& file) {
    return file.copyFd >= 0 ? file.copyFd : file.fd;
}

// Reads count bytes at offset; the ones past the end of the file stay zero.
std::string readBytes(RecordFile& file, int fd, off_t offset, std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = file.files->pread(fd, bytes.data() + done, count - done,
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

// A write that stores fewer bytes than it was handed is a full disk.
void writeBytes(RecordFile& file, int fd, off_t offset, std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    ssize_t put = 0;
    do {
        put = file.files->pwrite(fd, bytes.data(), bytes.size(), offset);
    } while (put < 0 && errno == EINTR);
    if (put < 0) {
        file.writeFailed = true;
        raiseFileError(errno, FileStep::Write);
    }
    if (static_cast<std::size_t>(put) != bytes.size()) {
        file.writeFailed = true;
        throw RuntimeError(fileCode::diskFull);
    }
}

void lockOrFail(RecordFile& file, int operation) {
    if (file.files->flock(file.fd, operation | LOCK_NB) != 0) {
        failWith(file, errno, FileStep::Open);
    }
}

// The named file's status; anything but a plain file cannot be a saved game.
struct stat statusOf(RecordFile& file) {
    struct stat status {};
    if (file.files->fstat(file.fd, status) != 0) {
        failWith(file, errno, FileStep::Open);
    }
    if (!S_ISREG(status.st_mode)) {
        release(file);
        throw RuntimeError(fileCode::accessError);
    }
    return status;
}

// Creates the save's hidden copy beside the file, exclusively, so no other file is touched.
void createCopy(RecordFile& file, mode_t mode) {
    const std::size_t slash = file.path.rfind('/');
    const std::string directory =
        slash == std::string::npos ? std::string{} : file.path.substr(0, slash + 1);
    const std::string base = file.path.substr(directory.size());
    const std::string stem = directory + "." + base + "." + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < copyAttempts; ++attempt) {
        file.copyPath = stem + std::to_string(attempt) + ".tmp";
        file.copyFd = file.files->open(file.copyPath, O_RDWR | O_CREAT | O_EXCL, mode);
        if (file.copyFd >= 0) {
            return;
        }
        const int error = errno;
        file.copyPath.clear();
        if (error != EEXIST) {
            failWith(file, error, FileStep::Create);
        }
    }
    failWith(file, EEXIST, FileStep::Create);
}

void copyContents(RecordFile& file, off_t size) {
    off_t offset = 0;
    while (offset < size) {
        const std::size_t count =
            static_cast<std::size_t>(std::min<off_t>(size - offset, static_cast<off_t>(copyChunk)));
        const std::string chunk = readBytes(file, file.fd, offset, count);
        writeBytes(file, file.copyFd, offset, chunk);
        offset += static_cast<off_t>(count);
    }
}

void syncDirectory(RecordFile& file) {
    int directoryFd = file.files->open(directoryOf(file.path), O_RDONLY | O_DIRECTORY, 0);
    if (directoryFd < 0) {
        failWith(file, errno, FileStep::Other);
    }
    // Some file systems cannot flush a directory; the rename stands there all the same.
    if (file.files->fsync(directoryFd) != 0 && errno != EINVAL) {
        const int error = errno;
        closeQuietly(*file.files, directoryFd);
        failWith(file, error, FileStep::Write);
    }
    closeQuietly(*file.files, directoryFd);
}

}  // namespace

RecordFile::RecordFile(RecordFile&& other) noexcept
    : files(std::exchange(other.files, nullptr)),
      recordLength(other.recordLength),
      fd(std::exchange(other.fd, -1)),
      copyFd(std::exchange(other.copyFd, -1)),
      path(std::move(other.path)),
      copyPath(std::exchange(other.copyPath, {})),
      writeFailed(other.writeFailed) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        release(*this);
        files = std::exchange(other.files, nullptr);
        recordLength = other.recordLength;
        fd = std::exchange(other.fd, -1);
        copyFd = std::exchange(other.copyFd, -1);
        path = std::move(other.path);
        copyPath = std::exchange(other.copyPath, {});
        writeFailed = other.writeFailed;
    }
    return *this;
}

RecordFile::~RecordFile() {
    release(*this);
}

RecordFile openForReading(FileLayer& files, std::string_view fileName, int recordLength) {
    RecordFile file;
    file.files = &files;
    file.recordLength = recordLength;
    file.path = systemPath(fileName);
    // Without O_NONBLOCK a pipe of that name would hold the game until something writes to
    // it; with it, the open returns and the pipe is refused as no plain file.
    file.fd = files.open(file.path, O_RDONLY | O_NONBLOCK, 0);
    if (file.fd < 0 && errno == ENOENT) {
        // Loading a name that does not exist leaves an empty file of that name.
        file.fd = files.open(file.path, O_RDONLY | O_CREAT, 0666);
        if (file.fd < 0) {
            raiseFileError(errno, FileStep::Create);
        }
    } else if (file.fd < 0) {
        raiseFileError(errno, FileStep::Open);
    }
    lockOrFail(file, LOCK_SH);
    statusOf(file);
    return file;
}

RecordFile openForWriting(FileLayer& files, std::string_view fileName, int recordLength) {
    RecordFile file;
    file.files = &files;
    file.recordLength = recordLength;
    file.path = systemPath(fileName);
    // Write access is asked for although the file itself is never written, so that a save
    // over a file this user may not write is refused as it would be in place.
    file.fd = files.open(file.path, O_RDWR, 0);
    if (file.fd < 0 && errno != ENOENT) {
        raiseFileError(errno, FileStep::Open);
    }
    if (file.fd < 0) {
        createCopy(file, 0666);
        return file;
    }
    lockOrFail(file, LOCK_EX);
    const struct stat status = statusOf(file);
    const mode_t permissions = status.st_mode & 07777;
    createCopy(file, permissions & 0777);
    if (file.files->fchmod(file.copyFd, permissions) != 0) {
        failWith(file, errno, FileStep::Other);
    }
    copyContents(file, status.st_size);
    return file;
}

std::string readText(RecordFile& file, int record) {
    const off_t offset = recordOffset(file, record);
    const std::string lengthBytes = readBytes(file, dataFd(file), offset, 2);
    const int length = static_cast<unsigned char>(lengthBytes[0]) |
                       (static_cast<unsigned char>(lengthBytes[1]) << 8);
    if (length + 2 > file.recordLength) {
        throw RuntimeError(fileCode::badRecordLength);
    }
    return readBytes(file, dataFd(file), offset + 2, static_cast<std::size_t>(length));
}

int16_t readInteger(RecordFile& file, int record) {
    const std::string bytes = readBytes(file, dataFd(file), recordOffset(file, record), 2);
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
    writeBytes(file, dataFd(file), recordOffset(file, record), bytes);
}

void writeInteger(RecordFile& file, int record, int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    const std::array<char, 2> bytes{static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
    writeBytes(file, dataFd(file), recordOffset(file, record), {bytes.data(), bytes.size()});
}

void close(RecordFile& file) {
    if (file.files == nullptr) {
        return;
    }
    if (file.copyFd < 0 || file.writeFailed) {
        release(file);
        return;
    }
    FileLayer& files = *file.files;
    if (files.fsync(file.copyFd) != 0) {
        failWith(file, errno, FileStep::Write);
    }
    const int copyFd = std::exchange(file.copyFd, -1);
    if (files.close(copyFd) != 0) {
        failWith(file, errno, FileStep::Write);
    }
    if (files.rename(file.copyPath, file.path) != 0) {
        failWith(file, errno, FileStep::Other);
    }
    file.copyPath.clear();
    syncDirectory(file);
    release(file);
}

}  // namespace zk
