/*
 * A FaultyFiles call asks trips() first and goes on to the real system unless the planned fault
 * falls on it; then it gives -1 with errno set, or, for a pwrite with error 0, a short write.
 * Calls of other names leave the count alone, so the second pwrite is the second however many
 * reads lie between. FullDisk plans nothing and judges each write by the file's present size.
 */
#include "support/faulty_files.h"

#include <cerrno>

namespace zk::test {

int FaultyFiles::fail() {
    errno = fault_.error;
    return -1;
}

int FaultyFiles::open(const std::string& path, int flags, mode_t mode) {
    return trips("open") ? fail() : SystemFileLayer::open(path, flags, mode);
}

int FaultyFiles::openAt(int folder, const std::string& name, int flags, mode_t mode) {
    return trips("open") ? fail() : SystemFileLayer::openAt(folder, name, flags, mode);
}

ssize_t FaultyFiles::pread(int fd, void* buffer, std::size_t count, off_t offset) {
    return trips("pread") ? fail() : SystemFileLayer::pread(fd, buffer, count, offset);
}

ssize_t FaultyFiles::pwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
    if (!trips("pwrite")) {
        return SystemFileLayer::pwrite(fd, buffer, count, offset);
    }
    // With error 0 the write still happens, one byte short: of 10 bytes handed over, 9 are passed
    // on. count is unsigned, so it must be at least 1 here.
    return fault_.error == 0 ? SystemFileLayer::pwrite(fd, buffer, count - 1, offset) : fail();
}

int FaultyFiles::ftruncate(int fd, off_t length) {
    return trips("ftruncate") ? fail() : SystemFileLayer::ftruncate(fd, length);
}

int FaultyFiles::fsync(int fd) {
    return trips("fsync") ? fail() : SystemFileLayer::fsync(fd);
}

int FaultyFiles::flock(int fd, int operation) {
    return trips("flock") ? fail() : SystemFileLayer::flock(fd, operation);
}

int FaultyFiles::unlink(const std::string& path) {
    return trips("unlink") ? fail() : SystemFileLayer::unlink(path);
}

int FaultyFiles::listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
    return trips("listDirectory") ? fail() : SystemFileLayer::listDirectory(path, entries);
}

ssize_t FullDisk::pwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
    struct stat status {};
    if (fstat(fd, status) != 0) {
        return -1;
    }
    // The end of the write decides: in a file of 100 bytes, 20 bytes at offset 80 pass, while at
    // 81 they are refused with nothing stored.
    if (offset + static_cast<off_t>(count) > status.st_size) {
        errno = ENOSPC;
        return -1;
    }
    return SystemFileLayer::pwrite(fd, buffer, count, offset);
}

}  // namespace zk::test
