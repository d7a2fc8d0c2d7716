#pragma once

// File layers that make the system fail where a test says: one call by its name and count,
// or every write that needs a block the disk does not have.

#include <string>
#include <string_view>
#include <vector>

#include "savegame/file_layer.h"

namespace zk::test {

// A fault in one system call, by its name and its count within the run (error 0: a write
// that stores one byte less than it was handed).
struct Fault {
    std::string_view call;
    int nth = 1;
    int error = 0;
};

class FaultyFiles : public SystemFileLayer {
public:
    explicit FaultyFiles(Fault planned) : fault_(planned) {}

    int open(const std::string& path, int flags, mode_t mode) override;
    // Counted as "open": the same call, in a folder.
    int openAt(int folder, const std::string& name, int flags, mode_t mode) override;
    ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) override;
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override;
    int ftruncate(int fd, off_t length) override;
    int fsync(int fd) override;
    int flock(int fd, int operation) override;
    int unlink(const std::string& path) override;
    int listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) override;

private:
    bool trips(std::string_view call) { return call == fault_.call && ++seen_ == fault_.nth; }
    int fail();

    Fault fault_;
    int seen_ = 0;
};

// A full disk: a write within the bytes a file already holds goes through, one that needs a
// new block fails with ENOSPC (the files written here have no holes).
class FullDisk : public SystemFileLayer {
public:
    ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) override;
};

}  // namespace zk::test
