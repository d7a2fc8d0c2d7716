#pragma once

// A descriptor the file layer opened, closed on every path, and the one read loop every
// saved-game file goes through (the one write loop is the save's own). Failures come back as the
// system's error number (0: none), read at the call that failed.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "savegame/file_layer.h"

namespace zk {

class OpenFile {
public:
    OpenFile() = default;
    OpenFile(FileLayer& files, int fd) : files_(&files), fd_(fd) {}
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { close(); }

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void close();

private:
    FileLayer* files_ = nullptr;
    int fd_ = -1;
};

// The file opened, or the error that refused it.
struct Opened {
    OpenFile file;
    int error = 0;
};

Opened openFile(FileLayer& files, const std::string& path, int flags, mode_t mode = 0);

// Reads bytes.size() bytes at offset, again after a signal; the bytes past the end of the
// file stay as they are. How many were read, or the error.
struct ReadResult {
    std::size_t count = 0;
    int error = 0;
};
ReadResult readAt(FileLayer& files, int fd, std::string& bytes, off_t offset);

// The error of a call that returned result: errno when it failed, else 0.
int errorOf(long result);

}  // namespace zk
