/*
 * Names and descriptors both lead to inode numbers, and the inodes hold the bytes, so an open file
 * outlives its name. Names and bytes each exist twice, as the program sees them and as flushed:
 * fsync copies the first to the second, crash() copies back. The file calls, close apart, start in
 * failsHere(), which numbers them and decides whether they fail before they change anything. After
 * a crash or kill they keep failing until restart().
 */
#include "support/flushed_files.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zk::test {

namespace {

// Taken from the mode of a file that an open creates: 0666 becomes 0644.
constexpr mode_t umaskBits = 022;
constexpr off_t largestFile = off_t{1} << 20;

mode_t typeBits(FileKind kind) {
    switch (kind) {
        case FileKind::Regular:
            return S_IFREG;
        case FileKind::Directory:
            return S_IFDIR;
        case FileKind::Pipe:
            return S_IFIFO;
        case FileKind::Symlink:
            return S_IFLNK;
    }
    return S_IFREG;
}

int failWith(int error) {
    errno = error;
    return -1;
}

}  // namespace

// The given flushed bytes and change time are overwritten, and the name enters both maps, so the
// file survives a crash at once. Making a name again leads it to a new inode; descriptors open on
// the old one keep the old.
ino_t FlushedFiles::make(const std::string& name, const MemoryInode& inode) {
    const ino_t number = nextInode_++;
    MemoryInode& made = inodes_[number] = inode;
    made.flushed = made.bytes;
    made.changed = clock_;
    names_[name] = number;
    flushedNames_[name] = number;
    return number;
}

// The directory's own number has no entry in inodes_, so callers must rule it out before they look
// an inode up. One link is followed at most: a link to a missing name or to another link gives
// none.
std::optional<ino_t> FlushedFiles::resolve(const std::string& name, bool follow) const {
    if (name == ".") {
        return directoryInode;
    }
    const auto found = names_.find(name);
    if (found == names_.end()) {
        return std::nullopt;
    }
    const MemoryInode& inode = inodes_.at(found->second);
    if (follow && inode.kind == FileKind::Symlink) {
        const auto target = names_.find(inode.target);
        if (target == names_.end() || inodes_.at(target->second).kind == FileKind::Symlink) {
            return std::nullopt;
        }
        return target->second;
    }
    return found->second;
}

std::optional<std::string> FlushedFiles::bytesOf(const std::string& name) const {
    const std::optional<ino_t> inode = resolve(name, true);
    if (!inode || *inode == directoryInode) {
        return std::nullopt;
    }
    return inodes_.at(*inode).bytes;
}

std::optional<ino_t> FlushedFiles::numberOf(const std::string& name) const {
    const std::optional<ino_t> inode = resolve(name, false);
    return inode && *inode != directoryInode ? inode : std::nullopt;
}

// The pointer survives the making of other files, as map entries do not move, but not a crash(),
// which replaces the whole map.
const MemoryInode* FlushedFiles::inodeOf(const std::string& name) const {
    const std::optional<ino_t> inode = resolve(name, false);
    return inode && *inode != directoryInode ? &inodes_.at(*inode) : nullptr;
}

std::vector<std::string> FlushedFiles::names() const {
    std::vector<std::string> all;
    for (const auto& [name, inode] : names_) {
        all.push_back(name);
    }
    return all;
}

// Names go back first, because they decide which inodes are kept: a new file whose name was not
// flushed is gone even if its bytes were, and a removed one returns if the removal was not
// flushed. The lookup finds each inode because unlink takes away only names.
void FlushedFiles::crash() {
    names_ = flushedNames_;
    std::map<ino_t, MemoryInode> kept;
    for (const auto& [name, number] : names_) {
        MemoryInode inode = inodes_.at(number);
        inode.bytes = inode.flushed;
        kept[number] = inode;
    }
    inodes_ = std::move(kept);
    open_.clear();
    crashed_ = true;
}

void FlushedFiles::reached(SaveStep step) {
    if (!crashed_ && crashAtStep == step) {
        crash();
    }
}

// The clock runs on, so change times keep rising from run to run, while calls_ starts over: a
// fault for the next run is planned after this call and counted from that run's first. Unflushed
// data is dropped by crash(), not here, so after kill() it is still there.
void FlushedFiles::restart() {
    crashed_ = false;
    open_.clear();
    fault = {};
    crashAtStep.reset();
    calls_ = 0;
    trace_.clear();
}

// Counting comes before the tests, so calls made after a crash are numbered and traced too. The
// count is at least 1 here, which is why a fault.call of 0 matches nothing. With call 3 and an
// error set, the third call alone fails; with error 0 the third and all later ones give EIO.
bool FlushedFiles::failsHere(const char* call) {
    ++calls_;
    ++clock_;
    trace_ += std::to_string(calls_) + ":" + call + " ";
    if (crashed_) {
        errno = EIO;
        return true;
    }
    if (fault.call != calls_) {
        return false;
    }
    if (fault.error == 0) {
        fault.kill ? kill() : crash();
        errno = EIO;
    } else {
        errno = fault.error;
    }
    return true;
}

// Null stands for an unknown descriptor as well as for the directory; callers that must tell them
// apart search open_ themselves.
MemoryInode* FlushedFiles::fileOf(int fd) {
    const auto found = open_.find(fd);
    if (found == open_.end() || found->second == directoryInode) {
        return nullptr;
    }
    return &inodes_.at(found->second);
}

void FlushedFiles::describe(ino_t number, struct stat& status) const {
    status = {};
    status.st_dev = 7;
    status.st_ino = number;
    if (number == directoryInode) {
        status.st_mode = S_IFDIR | 0755;
        status.st_nlink = 2;
        status.st_uid = player;
        return;
    }
    const MemoryInode& inode = inodes_.at(number);
    status.st_mode = typeBits(inode.kind) | inode.mode;
    status.st_uid = inode.owner;
    status.st_ctim.tv_sec = inode.changed;
    // Links are counted afresh from the present names: one name here and otherLinks 1 give 2, and
    // an open file whose only name was unlinked gives 0.
    status.st_nlink =
        inode.otherLinks + static_cast<nlink_t>(std::count_if(
                               names_.begin(), names_.end(),
                               [number](const auto& named) { return named.second == number; }));
    status.st_size = static_cast<off_t>(inode.kind == FileKind::Symlink ? inode.target.size()
                                                                        : inode.bytes.size());
}

int FlushedFiles::open(const std::string& path, int flags, mode_t mode) {
    if (failsHere("open")) {
        return -1;
    }
    return openName(path, flags, mode);
}

bool FlushedFiles::isFolder(int fd) const {
    const auto found = open_.find(fd);
    return fd == AT_FDCWD || (found != open_.end() && found->second == directoryInode);
}

int FlushedFiles::openAt(int folder, const std::string& name, int flags, mode_t mode) {
    if (failsHere("openat")) {
        return -1;
    }
    if (!isFolder(folder)) {
        return failWith(ENOTDIR);
    }
    return openName(name, flags, mode);
}

int FlushedFiles::openFolder(int at, const std::string& path) {
    if (failsHere("openFolder")) {
        return -1;
    }
    if (!isFolder(at)) {
        return failWith(ENOTDIR);
    }
    return openName(path, O_RDONLY | O_DIRECTORY, 0);
}

int FlushedFiles::readLinkAt(int folder, const std::string& name, std::string& target) {
    if (failsHere("readlinkat")) {
        return -1;
    }
    const auto found = open_.find(folder);
    std::optional<ino_t> number;
    // An empty name asks about the descriptor itself, which may be a link that openName opened
    // with O_PATH and O_NOFOLLOW.
    if (name.empty() && found != open_.end()) {
        number = found->second;
    } else if (isFolder(folder)) {
        number = resolve(name, false);
    }
    // The directory must be ruled out before the lookup, since at() throws for a number without an
    // inode.
    if (!number || *number == directoryInode || inodes_.at(*number).kind != FileKind::Symlink) {
        return failWith(number ? EINVAL : ENOENT);
    }
    target = inodes_.at(*number).target;
    return 0;
}

// Counts no call itself: open, openAt and openFolder have each done so, and one opening must take
// one number.
int FlushedFiles::openName(const std::string& path, int flags, mode_t mode) {
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    if (path == "." || (flags & O_DIRECTORY) != 0) {
        if (path != ".") {
            return failWith(ENOENT);
        }
        open_[nextFd_] = directoryInode;
        return nextFd_++;
    }
    const auto named = names_.find(path);
    const bool creating = (flags & O_CREAT) != 0;
    // Tested before any link is followed, so an exclusive create also refuses a name that is a
    // dangling link.
    if (named != names_.end() && creating && (flags & O_EXCL) != 0) {
        return failWith(EEXIST);
    }
    std::optional<ino_t> number;
    if (named != names_.end()) {
        if (inodes_.at(named->second).kind == FileKind::Symlink && (flags & O_NOFOLLOW) != 0) {
            if ((flags & O_PATH) == 0) {
                return failWith(ELOOP);
            }
            open_[nextFd_] = named->second;  // the link itself
            return nextFd_++;
        }
        number = resolve(path, true);
        if (!number) {
            return failWith(ENOENT);  // a dangling symlink
        }
    } else if (!creating) {
        return failWith(ENOENT);
    } else {
        // The name goes into names_ alone and the flushed bytes start empty: until the directory
        // is flushed, a crash removes the new file.
        number = nextInode_++;
        inodes_[*number] = MemoryInode{FileKind::Regular,
                                       {},
                                       {},
                                       player,
                                       static_cast<mode_t>(mode & ~umaskBits & 07777),
                                       0,
                                       {},
                                       clock_};
        names_[path] = *number;
    }
    MemoryInode& inode = inodes_.at(*number);
    if (inode.kind == FileKind::Directory && writing) {
        return failWith(EISDIR);
    }
    const mode_t wanted = writing ? 0200 : 0400;
    // The test looks at the owner's bits; for someone else's file the shift by 6 moves the others'
    // bits there. With 0644 a stranger may read (4 << 6 is 0400) but not write. Group bits play no
    // part, and player 0 passes without a test.
    const mode_t granted = inode.owner == player ? inode.mode : inode.mode << 6;
    if (player != 0 && (granted & wanted) == 0) {
        return failWith(EACCES);
    }
    // The flushed bytes stay, so a crash before the next fsync brings the old content back.
    if ((flags & O_TRUNC) != 0 && inode.kind == FileKind::Regular) {
        inode.bytes.clear();
    }
    // Recorded as asked for, not as the link's target, and only once nothing can refuse the open
    // any more.
    openedNames_.push_back(path);
    open_[nextFd_] = *number;
    return nextFd_++;
}

int FlushedFiles::close(int fd) {
    open_.erase(fd);
    return 0;  // never faulted: the game cannot act on a failed close
}

ssize_t FlushedFiles::pread(int fd, void* buffer, std::size_t count, off_t offset) {
    if (failsHere("pread")) {
        return -1;
    }
    MemoryInode* inode = fileOf(fd);
    if (inode == nullptr) {
        return failWith(EISDIR);
    }
    if (offset < 0) {
        return failWith(EINVAL);
    }
    const auto at = static_cast<std::size_t>(offset);
    if (at >= inode->bytes.size()) {
        return 0;
    }
    // Short at the end of the file: 8 bytes asked for at offset 6 of a 10-byte file give 4.
    const std::size_t got = std::min(count, inode->bytes.size() - at);
    std::memcpy(buffer, inode->bytes.data() + at, got);
    return static_cast<ssize_t>(got);
}

ssize_t FlushedFiles::pwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
    if (failsHere("pwrite")) {
        return -1;
    }
    MemoryInode* inode = fileOf(fd);
    if (inode == nullptr || inode->kind != FileKind::Regular) {
        return failWith(inode == nullptr ? EISDIR : EINVAL);
    }
    if (offset < 0) {
        return failWith(EINVAL);
    }
    // count is checked first, so the subtraction cannot go below zero, and no sum of offset and
    // count is formed that could overflow. The limit is 1048576: 16 bytes fit at offset 1048560
    // but not at 1048561.
    if (count > static_cast<std::size_t>(largestFile) ||
        offset > largestFile - static_cast<off_t>(count)) {
        return failWith(ENOSPC);
    }
    const auto at = static_cast<std::size_t>(offset);
    // A write beyond the end fills the gap with zero bytes. Only bytes changes; the flushed copy
    // waits for fsync.
    if (inode->bytes.size() < at + count) {
        inode->bytes.resize(at + count, '\0');
    }
    std::memcpy(inode->bytes.data() + at, buffer, count);
    inode->changed = clock_;
    return static_cast<ssize_t>(count);
}

int FlushedFiles::fstat(int fd, struct stat& status) {
    if (failsHere("fstat")) {
        return -1;
    }
    const auto found = open_.find(fd);
    if (found == open_.end()) {
        return failWith(EBADF);
    }
    describe(found->second, status);
    return 0;
}

int FlushedFiles::lstat(const std::string& path, struct stat& status) {
    if (failsHere("lstat")) {
        return -1;
    }
    const std::optional<ino_t> number = resolve(path, false);
    if (!number) {
        return failWith(ENOENT);
    }
    describe(*number, status);
    return 0;
}

int FlushedFiles::ftruncate(int fd, off_t length) {
    if (failsHere("ftruncate")) {
        return -1;
    }
    MemoryInode* inode = fileOf(fd);
    if (inode == nullptr || length < 0) {
        return failWith(EINVAL);
    }
    if (length > largestFile) {
        return failWith(EFBIG);
    }
    inode->bytes.resize(static_cast<std::size_t>(length), '\0');
    inode->changed = clock_;
    return 0;
}

int FlushedFiles::fsync(int fd) {
    if (failsHere("fsync")) {
        return -1;
    }
    const auto found = open_.find(fd);
    if (found == open_.end()) {
        return failWith(EBADF);
    }
    // The two flushes are separate, and a new file needs both. With only the file flushed, a crash
    // loses its name; with only the directory flushed, the name remains and leads to an empty
    // file.
    if (found->second == directoryInode) {
        flushedNames_ = names_;
    } else {
        MemoryInode& inode = inodes_.at(found->second);
        inode.flushed = inode.bytes;
    }
    return 0;
}

int FlushedFiles::flock(int fd, int /*operation*/) {
    if (failsHere("flock")) {
        return -1;
    }
    // Any operation on an open descriptor is granted; no lock is remembered, so two descriptors
    // never conflict here.
    return open_.contains(fd) ? 0 : failWith(EBADF);
}

int FlushedFiles::unlink(const std::string& path) {
    if (failsHere("unlink")) {
        return -1;
    }
    const auto named = names_.find(path);
    if (named == names_.end()) {
        return failWith(ENOENT);
    }
    if (inodes_.at(named->second).kind == FileKind::Directory) {
        return failWith(EISDIR);
    }
    // The inode stays in inodes_: open descriptors go on using it, and a crash before the
    // directory is flushed can restore the name.
    names_.erase(named);
    return 0;
}

int FlushedFiles::listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
    if (failsHere("listDirectory")) {
        return -1;
    }
    if (path != ".") {
        return failWith(ENOENT);
    }
    for (const auto& [name, number] : names_) {
        // Both flags tell what the name leads to: a link to a regular file counts as regular, a
        // dangling link as neither. Entries are added to those the caller already holds.
        const std::optional<ino_t> led = resolve(name, true);
        const FileKind kind = led ? inodes_.at(*led).kind : FileKind::Symlink;
        entries.push_back(DirectoryEntry{name, led && kind == FileKind::Directory,
                                         led && kind == FileKind::Regular});
    }
    return 0;
}

}  // namespace zk::test
