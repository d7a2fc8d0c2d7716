#pragma once

// The system calls a saved-game file is made of. The screens are handed one; the program
// uses the system's own. Tests put a layer in between to fake a full disk, a short write and
// the like, or to stop a save at one of its steps.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zk {

// The points of a save that a crash may fall between, in their order.
enum class SaveStep : uint8_t {
    JournalCreated,  // the journal exists, empty
    JournalWritten,  // its bytes are written, not yet flushed
    Committed,       // the journal and the directory are flushed: the save stands
    PieceWritten,    // one value written in place
    FileFlushed,     // every value written in place and flushed
    JournalRemoved,  // the journal is gone; the directory is flushed next
};

struct DirectoryEntry {
    std::string name;
    bool directory = false;  // a directory, or a link to one
    bool regular = false;    // a regular file, or a link to one
};

// Each routine returns what the system call of the same name returns and sets errno on failure.
struct FileLayer {
    virtual ~FileLayer() = default;

    virtual int open(const std::string& path, int flags, mode_t mode) = 0;
    // A name in an open folder (AT_FDCWD: the current one), as openat(2) does.
    virtual int openAt(int folder, const std::string& name, int flags, mode_t mode) = 0;
    // A folder, read-only, to open names in and to flush: relative to at (or AT_FDCWD); a
    // symbolic link as its last name is not followed (ELOOP).
    virtual int openFolder(int at, const std::string& path) = 0;
    // The text of the symbolic link at name in folder; name "" reads the link that folder is
    // (opened with O_PATH | O_NOFOLLOW). 0, or -1 with errno.
    virtual int readLinkAt(int folder, const std::string& name, std::string& target) = 0;
    virtual int close(int fd) = 0;
    virtual ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) = 0;
    virtual ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) = 0;
    virtual int fstat(int fd, struct stat& status) = 0;
    virtual int lstat(const std::string& path, struct stat& status) = 0;
    virtual int ftruncate(int fd, off_t length) = 0;
    virtual int fsync(int fd) = 0;
    virtual int flock(int fd, int operation) = 0;
    virtual int unlink(const std::string& path) = 0;
    // Every name in the directory but "." and ".."; 0, or -1 with errno.
    virtual int listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) = 0;

    // The user whose files a journal must be to be believed.
    virtual uid_t userId();

    // Called as a save passes each step; only tests do anything here.
    virtual void reached(SaveStep) {}
};

// The POSIX calls themselves. Holds no state.
struct SystemFileLayer : FileLayer {
    int open(const std::string& path, int flags, mode_t mode) override;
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
};

}  // namespace zk
