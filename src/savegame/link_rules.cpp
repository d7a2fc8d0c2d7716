#include "savegame/link_rules.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

namespace zk {

namespace {

// As many links as a name may lead through; more is a loop (ELOOP).
constexpr int mostLinks = 8;

// A folder a name is opened in.
struct Place {
    OpenFile folder;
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

// The folder at path (from at), and what the rules need of it: 0, or the error.
int openPlace(FileLayer& files, int at, const std::string& path, Place& place) {
    const int fd = files.openFolder(at, path);
    if (fd < 0) {
        return errno;
    }
    place.folder = OpenFile{files, fd};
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
    const int fd = files.openAt(place.folder.fd(), name, O_PATH | O_NOFOLLOW, 0);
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

NamedFile openNamed(FileLayer& files, const std::string& path, int flags, bool writing) {
    auto [folderPath, name] = splitPath(path);
    Place place;
    if (const int error = openPlace(files, AT_FDCWD, folderPath, place)) {
        return failed(error);
    }
    bool anyShared = place.shared;
    NamedFile named;
    for (int step = 0; step <= mostLinks; ++step) {
        const int fd = files.openAt(place.folder.fd(), name, flags | O_NOFOLLOW, 0);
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
        if (const int folderError = openPlace(files, place.folder.fd(), nextFolder, next)) {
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
