/*
 * Hands each descriptor from owner to owner so that only the last one closes it, and turns failed
 * calls into returned error numbers.
 */
#include "savegame/open_file.h"

#include <cerrno>
#include <utility>

namespace zk {

OpenFile::OpenFile(OpenFile&& other) noexcept
    : files_(std::exchange(other.files_, nullptr)), fd_(std::exchange(other.fd_, -1)) {}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        // Closes the descriptor held so far, which the next lines would otherwise overwrite and
        // leak.
        close();
        files_ = std::exchange(other.files_, nullptr);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void OpenFile::close() {
    if (fd_ >= 0) {
        files_->close(fd_);
        // Makes a second close, or the destructor's, do nothing.
        fd_ = -1;
    }
}

int errorOf(long result) {
    return result < 0 ? errno : 0;
}

Opened openFile(FileLayer& files, const std::string& path, int flags, mode_t mode) {
    const int fd = files.open(path, flags, mode);
    if (fd < 0) {
        return {OpenFile{}, errno};
    }
    return {OpenFile{files, fd}, 0};
}

ReadResult readAt(FileLayer& files, int fd, std::string& bytes, off_t offset) {
    ReadResult result;
    while (result.count < bytes.size()) {
        const ssize_t got =
            files.pread(fd, bytes.data() + result.count, bytes.size() - result.count,
                        offset + static_cast<off_t>(result.count));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            result.error = errno;
            break;
        }
        // The end of the file is no error: of 128 bytes asked with 100 there, count stays 100 and
        // the last 28 keep the caller's values.
        if (got == 0) {
            break;
        }
        result.count += static_cast<std::size_t>(got);
    }
    return result;
}

}  // namespace zk
