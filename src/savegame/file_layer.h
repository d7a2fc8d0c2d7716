#pragma once

// The system calls a saved-game file is made of. Game::files points to one; null means the
// system's own. Tests put a layer in between to fake a full disk, a short write and the like.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace zk {

// Each routine returns what the system call of the same name returns and sets errno on failure.
struct FileLayer {
    virtual ~FileLayer() = default;

    virtual int open(const std::string& path, int flags, mode_t mode) = 0;
    virtual int close(int fd) = 0;
    virtual ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) = 0;
    virtual ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) = 0;
    virtual int fstat(int fd, struct stat& status) = 0;
    virtual int fchmod(int fd, mode_t mode) = 0;
    virtual int fsync(int fd) = 0;
    virtual int flock(int fd, int operation) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int unlink(const std::string& path) = 0;
};

// The POSIX calls themselves. Holds no state, so each user may make its own.
struct SystemFileLayer : FileLayer {
    int open(const std::string& path, int flags, mode_t mode) override;
    int close(int fd) override;
    ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) override;
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override;
    int fstat(int fd, struct stat& status) override;
    int fchmod(int fd, mode_t mode) override;
    int fsync(int fd) override;
    int flock(int fd, int operation) override;
    int rename(const std::string& from, const std::string& to) override;
    int unlink(const std::string& path) override;
};

}  // namespace zk
