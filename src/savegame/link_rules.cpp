#include "savegame/link_rules.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

namespace zk {

namespace {

// As many links as a name may lead through; more is a loop (ELOOP).
constexpr int mostLinks = 8;

// A folder a name is opened in: the one handed in, or one a link led to.
struct Place {
    int fd = -1;
    OpenFile opened;
    uid_t owner = 0;
    bool shared = false;
};

bool isShared(const struct stat& folder, uid_t player) {
    return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 ||
           (folder.st_uid != player && (folder.st_mode & S_IWUSR) != 0);
}

// "a/b/NAME" as "a/b" and "NAME"; a bare name is in ".", "/NAME" in "/".
std::pair<std::string, std::string> splitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// What the rules need of the folder open as fd: 0, or the error.
int judgePlace(FileLayer& files, int fd, Place& place) {
    place.fd = fd;
    struct stat status {};
    if (files.fstat(fd, status) != 0) {
        return errno;
    }
    place.owner = status.st_uid;
    place.shared = isShared(status, files.userId());
    return 0;
}

bool isPlayersFile(FileLayer& files, const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_uid == files.userId() && status.st_nlink == 1;
}

NamedFile failed(int error, bool refused = false) {
    NamedFile named;
    named.error = error;
    named.refused = refused;
    return named;
}

// The link at name in place, opened itself and judged: its text, or the error.
int readAllowedLink(FileLayer& files, const Place& place, const std::string& name, NamedFile& named,
                    bool first, std::string& text) {
    const int fd = files.openAt(place.fd, name, O_PATH | O_NOFOLLOW, 0);
    if (fd < 0) {
        return errno;
    }
    const OpenFile link{files, fd};
    struct stat status {};
    if (files.fstat(fd, status) != 0) {
        return errno;
    }
    if (!S_ISLNK(status.st_mode)) {
        return EAGAIN;  // no link any more: swapped since the open
    }
    const uid_t player = files.userId();
    if (place.shared && status.st_uid != player && status.st_uid != place.owner) {
        named.refused = true;
        return EACCES;
    }
    if (first) {
        named.throughLink = true;
        named.link = identityOf(status);
    }
    return files.readLinkAt(fd, "", text) == 0 ? 0 : errno;
}

}  // namespace

FileIdentity identityOf(const struct stat& status) {
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

int openFolderOf(FileLayer& files, const std::string& path, OpenFile& folder, std::string& name) {
    auto [folderPath, fileName] = splitPath(path);
    const int fd = files.openFolder(AT_FDCWD, folderPath);
    if (fd < 0) {
        return errno;
    }
    folder = OpenFile{files, fd};
    name = std::move(fileName);
    return 0;
}

NamedFile openNamed(FileLayer& files, int folder, const std::string& first, int flags,
                    bool writing) {
    Place place;
    if (const int error = judgePlace(files, folder, place)) {
        return failed(error);
    }
    std::string name = first;
    bool anyShared = place.shared;
    NamedFile named;
    for (int step = 0; step <= mostLinks; ++step) {
        const int fd = files.openAt(place.fd, name, flags | O_NOFOLLOW, 0);
        if (fd >= 0) {
            named.file = OpenFile{files, fd};
            if (files.fstat(fd, named.status) != 0) {
                return failed(errno);
            }
            if (writing && anyShared && !isPlayersFile(files, named.status)) {
                return failed(EACCES, true);
            }
            return named;
        }
        if (errno != ELOOP) {
            named.error = errno;
            return named;
        }
        std::string text;
        const int error = readAllowedLink(files, place, name, named, step == 0, text);
        if (error == EAGAIN) {
            continue;
        }
        if (error != 0) {
            named.error = error;
            return named;
        }
        auto [nextFolder, nextName] = splitPath(text);
        const int nextFd = files.openFolder(place.fd, nextFolder);
        if (nextFd < 0) {
            named.error = errno;
            return named;
        }
        Place next;
        next.opened = OpenFile{files, nextFd};
        if (const int folderError = judgePlace(files, nextFd, next)) {
            named.error = folderError;
            return named;
        }
        anyShared = anyShared || next.shared;
        place = std::move(next);
        name = std::move(nextName);
    }
    named.error = ELOOP;
    return named;
}

}  // namespace zk
