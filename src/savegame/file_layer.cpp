#include "savegame/file_layer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace zk {

int SystemFileLayer::open(const std::string& path, int flags, mode_t mode) {
    return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}

int SystemFileLayer::close(int fd) {
    return ::close(fd);
}

ssize_t SystemFileLayer::pread(int fd, void* buffer, std::size_t count, off_t offset) {
    return ::pread(fd, buffer, count, offset);
}

ssize_t SystemFileLayer::pwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
    return ::pwrite(fd, buffer, count, offset);
}

int SystemFileLayer::fstat(int fd, struct stat& status) {
    return ::fstat(fd, &status);
}

int SystemFileLayer::fchmod(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}

int SystemFileLayer::fsync(int fd) {
    return ::fsync(fd);
}

int SystemFileLayer::flock(int fd, int operation) {
    return ::flock(fd, operation);
}

int SystemFileLayer::rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str());
}

int SystemFileLayer::unlink(const std::string& path) {
    return ::unlink(path.c_str());
}

}  // namespace zk
