/*
 * Carries each file operation to its POSIX call and leaves errno as the call set it. Most routines
 * only forward; readLinkAt and listDirectory add checks of their own and set errno themselves
 * where a caller would otherwise misread the result. The descriptors opened for callers are all
 * close-on-exec, and closing them is up to the caller.
 */
#include "savegame/file_layer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace zk {

uid_t FileLayer::userId() {
    // The effective user, not the real one, since that is who owns the files this process makes.
    return ::geteuid();
}

int SystemFileLayer::open(const std::string& path, int flags, mode_t mode) {
    return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}

int SystemFileLayer::openAt(int folder, const std::string& name, int flags, mode_t mode) {
    return ::openat(folder, name.c_str(), flags | O_CLOEXEC, mode);
}

int SystemFileLayer::openFolder(int at, const std::string& path) {
    // O_NOFOLLOW covers the last name only; links earlier in the path are still followed.
    return ::openat(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int SystemFileLayer::readLinkAt(int folder, const std::string& name, std::string& target) {
    // A link's text is at most a path's length; one longer was cut and is refused.
    char text[PATH_MAX];
    const ssize_t length = ::readlinkat(folder, name.c_str(), text, sizeof text);
    if (length < 0) {
        return -1;
    }
    // readlinkat cuts a long text without an error, so a full buffer cannot be told from a cut one
    // and counts as too long.
    if (static_cast<std::size_t>(length) == sizeof text) {
        errno = ENAMETOOLONG;
        return -1;
    }
    // readlinkat writes no terminating zero, so the length must be passed.
    target.assign(text, static_cast<std::size_t>(length));
    return 0;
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

int SystemFileLayer::lstat(const std::string& path, struct stat& status) {
    return ::lstat(path.c_str(), &status);
}

int SystemFileLayer::ftruncate(int fd, off_t length) {
    return ::ftruncate(fd, length);
}

int SystemFileLayer::fsync(int fd) {
    return ::fsync(fd);
}

int SystemFileLayer::flock(int fd, int operation) {
    return ::flock(fd, operation);
}

int SystemFileLayer::unlink(const std::string& path) {
    return ::unlink(path.c_str());
}

int SystemFileLayer::listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
    DIR* directory = ::opendir(path.c_str());
    if (directory == nullptr) {
        return -1;
    }
    const int directoryFd = ::dirfd(directory);
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart. It
        // is cleared on every turn because the fstatat below sets it for a dangling link.
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (entry == nullptr) {
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
            continue;
        }
        // Followed: a link is what it leads to, and a dangling one is neither.
        struct stat status {};
        // Looked up through the open directory, so name needs no path in front. When this fails
        // the entry is still listed, with both flags false.
        const bool found = ::fstatat(directoryFd, name, &status, 0) == 0;
        entries.push_back(DirectoryEntry{name, found && S_ISDIR(status.st_mode),
                                         found && S_ISREG(status.st_mode)});
    }
    // Saved first, as closedir may change errno. After a failure, entries keeps the names added so
    // far.
    const int error = errno;
    ::closedir(directory);
    errno = error;
    return error == 0 ? 0 : -1;
}

}  // namespace zk
