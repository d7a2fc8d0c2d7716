#pragma once

// A directory of files held in memory, behind the saved games' file layer: what fuzz
// targets put in front of a load or a save, and every write the game made there.

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "savegame/file_layer.h"

namespace zk::fuzz {

struct MemoryWrite {
    std::string path;
    off_t offset = 0;
    std::size_t count = 0;
};

struct MemoryFiles : FileLayer {
    std::map<std::string, std::string> files;  // by path, in the current directory
    std::vector<MemoryWrite> writes;
    std::vector<std::string> opened;  // every path opened, in order

    int open(const std::string& path, int flags, mode_t mode) override;
    // One folder, ".": names in it only, and no links.
    int openAt(int folder, const std::string& name, int flags, mode_t mode) override;
    int openFolder(int at, const std::string& path) override;
    int readLinkAt(int folder, const std::string& name, std::string& target) override;
    int close(int fd) override;
    ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) override;
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override;
    int fstat(int fd, struct stat& status) override;
    int lstat(const std::string& path, struct stat& status) override;
    int ftruncate(int fd, off_t length) override;
    int fsync(int fd) override;
    int flock(int fd, int operation) override;
    int unlink(const std::string& path) override;
    int listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) override;

    int openCount() const { return static_cast<int>(open_.size()); }

private:
    std::string* fileOf(int fd);

    std::map<int, std::string> open_;  // fd to path; "." is the directory
    int nextFd_ = 3;
};

}  // namespace zk::fuzz
