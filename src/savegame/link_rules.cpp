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

// The folder at path from the folder at (AT_FDCWD: the current one), walked one folder at a
// time, each opened without following; a link among them is followed as the rules allow,
// within linksLeft. 0, or the error (refused set when the rules refused a link).
int walkFolders(FileLayer& files, int at, const std::string& path, Place& place, int& linksLeft,
                bool& refused) {
    Place current;
    current.fd = at;
    std::size_t from = 0;
    // The start is opened too where it is the current folder, which has no descriptor to
    // look at yet.
    if (path.starts_with('/') || at == AT_FDCWD || path.empty() || path == ".") {
        const int fd = files.openFolder(at, path.starts_with('/') ? "/" : ".");
        if (fd < 0) {
            return errno;
        }
        current.opened = OpenFile{files, fd};
        current.fd = fd;
        from = path.starts_with('/') ? 1 : (path == "." ? path.size() : 0);
    }
    while (from < path.size()) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        const std::string part = path.substr(from, slash - from);
        from = slash + 1;
        if (part.empty()) {
            continue;
        }
        Place next;
        const int fd = files.openFolder(current.fd, part);
        if (fd >= 0) {
            next.opened = OpenFile{files, fd};
            next.fd = fd;
        } else if (errno != ELOOP && errno != ENOTDIR) {
            return errno;
        } else {
            // With O_DIRECTORY the system says a link is no folder (ENOTDIR); look at it.
            NamedFile named;
            std::string text;
            int error = judgePlace(files, current.fd, current);
            if (error == 0 && --linksLeft < 0) {
                error = ELOOP;
            }
            if (error == 0) {
                error = readAllowedLink(files, current, part, named, false, text);
            }
            if (error == 0) {
                error = walkFolders(files, current.fd, text, next, linksLeft, refused);
            }
            refused = refused || named.refused;
            if (error != 0) {
                return error == EAGAIN ? ENOTDIR : error;  // EAGAIN: no link, so no folder
            }
        }
        current = std::move(next);
    }
    place = std::move(current);  // opened: a relative path names at least one folder
    return judgePlace(files, place.fd, place);
}

}  // namespace

FileIdentity identityOf(const struct stat& status) {
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

int openFolderOf(FileLayer& files, const std::string& path, OpenFile& folder, std::string& name) {
    auto [folderPath, fileName] = splitPath(path);
    Place place;
    int linksLeft = mostLinks;
    bool refused = false;
    if (const int error = walkFolders(files, AT_FDCWD, folderPath, place, linksLeft, refused)) {
        return error;
    }
    folder = std::move(place.opened);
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
    int linksLeft = mostLinks;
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
        Place next;
        if (const int folderError =
                walkFolders(files, place.fd, nextFolder, next, linksLeft, named.refused)) {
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
