/*
 * Keeps a small folder of files in memory and answers file calls on it as a POSIX system does,
 * with -1 and errno on failure. A descriptor maps to a name and the name to its bytes, so calls
 * that need the bytes look both up again through fileOf. Opens and accepted writes are also logged
 * in order, in opened and writes.
 */
#include "memory_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

namespace zk::fuzz {

namespace {

// Larger files are refused as a full disk would, so that no input makes one huge.
constexpr off_t largestFile = off_t{1} << 20;

void describe(struct stat& status, const std::string& path, mode_t type, std::size_t size) {
    status = {};
    status.st_dev = 1;
    // The inode comes from the name alone, so fstat and lstat agree on which file a name is.
    status.st_ino = static_cast<ino_t>(std::hash<std::string>{}(path));
    status.st_mode = type | 0644;
    status.st_nlink = 1;
    status.st_size = static_cast<off_t>(size);
}

}  // namespace

// Gives null for an unknown descriptor, for the folder "." and for a file unlinked since it was
// opened. Otherwise the pointer is to the stored bytes themselves, which pwrite and ftruncate
// change through it.
std::string* MemoryFiles::fileOf(int fd) {
    const auto named = open_.find(fd);
    if (named == open_.end() || named->second == ".") {
        return nullptr;
    }
    const auto found = files.find(named->second);
    return found == files.end() ? nullptr : &found->second;
}

int MemoryFiles::open(const std::string& path, int flags, mode_t) {
    if (path == ".") {
        open_[nextFd_] = path;
        return nextFd_++;
    }
    // The folder is flat: "." is its one directory, so a path with a slash is not found.
    if ((flags & O_DIRECTORY) != 0 || path.find('/') != std::string::npos) {
        errno = ENOENT;
        return -1;
    }
    const bool exists = files.contains(path);
    if (exists && (flags & O_CREAT) != 0 && (flags & O_EXCL) != 0) {
        errno = EEXIST;
        return -1;
    }
    if (!exists && (flags & O_CREAT) == 0) {
        errno = ENOENT;
        return -1;
    }
    // Adds an empty file only when the name is new; an existing one keeps its bytes.
    files.try_emplace(path);
    opened.push_back(path);
    open_[nextFd_] = path;
    return nextFd_++;
}

int MemoryFiles::openAt(int /*folder*/, const std::string& name, int flags, mode_t mode) {
    return open(name, flags, mode);
}

int MemoryFiles::openFolder(int /*at*/, const std::string& path) {
    return open(path, 0, 0);
}

int MemoryFiles::readLinkAt(int, const std::string&, std::string&) {
    errno = EINVAL;
    return -1;
}

int MemoryFiles::close(int fd) {
    if (open_.erase(fd) == 0) {
        errno = EBADF;
        return -1;
    }
    return 0;
}

ssize_t MemoryFiles::pread(int fd, void* buffer, std::size_t count, off_t offset) {
    const std::string* file = fileOf(fd);
    if (file == nullptr || offset < 0) {
        errno = EBADF;
        return -1;
    }
    const auto at = static_cast<std::size_t>(offset);
    if (at >= file->size()) {
        return 0;
    }
    // A read across the end is cut short: 5 bytes asked at offset 8 of a 10-byte file give 2.
    const std::size_t n = std::min(count, file->size() - at);
    std::memcpy(buffer, file->data() + at, n);
    return static_cast<ssize_t>(n);
}

ssize_t MemoryFiles::pwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
    std::string* file = fileOf(fd);
    if (file == nullptr || offset < 0) {
        errno = EBADF;
        return -1;
    }
    // Checked before the log and the resize, so a refused write leaves no trace. A write may end
    // exactly at 1048576 bytes, not one beyond.
    if (offset + static_cast<off_t>(count) > largestFile) {
        errno = ENOSPC;
        return -1;
    }
    writes.push_back(MemoryWrite{open_[fd], offset, count});
    const auto at = static_cast<std::size_t>(offset);
    // A write past the end fills the gap with zeros: 2 bytes at offset 5 of a 3-byte file make it
    // 7 long, with bytes 3 and 4 zero.
    if (file->size() < at + count) {
        file->resize(at + count, '\0');
    }
    std::memcpy(file->data() + at, buffer, count);
    return static_cast<ssize_t>(count);
}

int MemoryFiles::fstat(int fd, struct stat& status) {
    const auto named = open_.find(fd);
    if (named == open_.end()) {
        errno = EBADF;
        return -1;
    }
    if (named->second == ".") {
        describe(status, ".", S_IFDIR, 0);
        return 0;
    }
    const std::string* file = fileOf(fd);
    // A file unlinked while open still has its descriptor, and is described with size 0.
    describe(status, named->second, S_IFREG, file == nullptr ? 0 : file->size());
    return 0;
}

int MemoryFiles::lstat(const std::string& path, struct stat& status) {
    const auto found = files.find(path);
    if (found == files.end()) {
        errno = ENOENT;
        return -1;
    }
    describe(status, path, S_IFREG, found->second.size());
    return 0;
}

int MemoryFiles::ftruncate(int fd, off_t length) {
    std::string* file = fileOf(fd);
    if (file == nullptr || length < 0 || length > largestFile) {
        errno = EINVAL;
        return -1;
    }
    file->resize(static_cast<std::size_t>(length), '\0');
    return 0;
}

int MemoryFiles::fsync(int fd) {
    // The comma expression sets errno and then yields -1.
    return open_.contains(fd) ? 0 : (errno = EBADF, -1);
}

int MemoryFiles::flock(int fd, int) {
    return open_.contains(fd) ? 0 : (errno = EBADF, -1);
}

int MemoryFiles::unlink(const std::string& path) {
    return files.erase(path) == 1 ? 0 : (errno = ENOENT, -1);
}

int MemoryFiles::listDirectory(const std::string&, std::vector<DirectoryEntry>& entries) {
    // Appends to entries without clearing what the caller already has there.
    for (const auto& [name, bytes] : files) {
        entries.push_back(DirectoryEntry{name, false, true});
    }
    return 0;
}

}  // namespace zk::fuzz
