#pragma once

// One directory held in memory, behind the saved games' file layer, that keeps only what
// was flushed: written bytes live in a page cache until the file is flushed, new and removed
// names until the directory is. It can crash at any call (everything not flushed is lost,
// and every later call fails), or fail one call with an error of the test's choice; and it
// makes any kind of file with any owner, mode and link count, for tests and fuzz targets
// alike (no GoogleTest here). A file past 1 MiB is refused as a full disk would refuse it,
// so that no fuzz input makes one huge.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "savegame/file_layer.h"

namespace zk::test {

enum class FileKind : uint8_t { Regular, Directory, Pipe, Symlink };

struct MemoryInode {
    FileKind kind = FileKind::Regular;
    std::string bytes;    // as read and written: the page cache
    std::string flushed;  // as on the disk
    uid_t owner = 1000;
    mode_t mode = 0644;
    nlink_t otherLinks = 0;  // links elsewhere, beyond the names here
    std::string target;      // a symlink's
    long changed = 0;        // when its bytes last changed, in calls (its ctime)
};

// A call to make fail, counted over every call from the start.
struct PlannedFault {
    long call = 0;      // 0: none
    int error = 0;      // 0: crash there instead
    bool kill = false;  // the crash only kills the process: the system keeps everything
};

class FlushedFiles : public FileLayer {
public:
    uid_t player = 1000;
    PlannedFault fault;
    std::optional<SaveStep> crashAtStep;  // a crash as a save reaches this step

    // Makes a name, flushed, as a test's setup has it on the disk.
    ino_t make(const std::string& name, const MemoryInode& inode);
    // The bytes a name leads to (through a symlink too), or none.
    std::optional<std::string> bytesOf(const std::string& name) const;
    const MemoryInode* inodeOf(const std::string& name) const;
    std::vector<std::string> names() const;

    // Loses everything not flushed, as a power cut would; later calls fail until restart().
    void crash();
    // The process dies: nothing is lost, but it makes no further call until restart().
    void kill() { crashed_ = true; }
    // The inode number a name leads to, not following a link.
    std::optional<ino_t> numberOf(const std::string& name) const;
    // A new run of the program on what is on the disk: no descriptor open, no fault planned.
    void restart();
    long calls() const { return calls_; }
    // The calls of this run by name, numbered, up to the last one made.
    std::string trace() const { return trace_; }
    bool crashed() const { return crashed_; }
    std::size_t openCount() const { return open_.size(); }
    // Every name opened, over every run, in order.
    const std::vector<std::string>& openedNames() const { return openedNames_; }

    int open(const std::string& path, int flags, mode_t mode) override;
    // Its one folder is "." (AT_FDCWD, or a descriptor of it): names have no folders.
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
    uid_t userId() override { return player; }
    void reached(SaveStep step) override;

private:
    static constexpr ino_t directoryInode = 1;

    bool failsHere(const char* call);  // counts it; true, with errno set, when it is to fail
    bool isFolder(int fd) const;
    int openName(const std::string& path, int flags, mode_t mode);
    void describe(ino_t inode, struct stat& status) const;
    std::optional<ino_t> resolve(const std::string& name, bool follow) const;
    MemoryInode* fileOf(int fd);

    std::map<ino_t, MemoryInode> inodes_;
    std::map<std::string, ino_t> names_;         // as the program sees them
    std::map<std::string, ino_t> flushedNames_;  // as on the disk
    std::map<int, ino_t> open_;
    ino_t nextInode_ = 2;
    int nextFd_ = 3;
    long calls_ = 0;
    long clock_ = 0;  // every call of every run: the change times
    std::string trace_;
    std::vector<std::string> openedNames_;
    bool crashed_ = false;
};

}  // namespace zk::test
