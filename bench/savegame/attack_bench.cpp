// Another user against the player's saves, counted: plants in shared folders (a symbolic
// link, a hard link, a link to the player's own link; 0777 and 01777; the player a user and
// root), races (the other user swapping the name between a link and a file of its own during
// repeated saves) and random kills of a new name's save. It prints what the saves did to the
// player's private file and what each kill left after the next load of the name.
//
// Runs as root (it makes the two users by their numbers alone). It uses only the saved games'
// record file and the system's file layer, so the same source builds against an older tree
// (define ZK_ATTACK_OLD_LAYER there: its file layer has no calls relative to a folder).
//
// Usage: attack_bench [races] [kills] [directory to work in]

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "console/errors.h"
#include "savegame/file_layer.h"
#include "savegame/record_file.h"

namespace {

constexpr uid_t player = 60001;
constexpr uid_t other = 60002;
constexpr int recordLength = 128;
const std::string secret = "export PATH=$HOME/bin:$PATH\n";

bool becomeUser(uid_t user) {
    return user == 0 || (::setgroups(0, nullptr) == 0 && ::setresgid(user, user, user) == 0 &&
                         ::setresuid(user, user, user) == 0);
}

// body's result in a child process run as user; 255 when it was killed.
int runAs(uid_t user, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(becomeUser(user) ? body() : 254);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

std::string readAll(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW);
    if (fd < 0) {
        return "<none>";
    }
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

void writeAll(const std::string& path, const std::string& bytes, uid_t owner, mode_t mode) {
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fchown(fd, owner, owner) != 0 || ::fchmod(fd, mode) != 0) {
        std::perror(path.c_str());
        std::exit(2);
    }
    ::close(fd);
}

// A save of the game's nine values under name, as the save screen makes it: 0 or the code.
int save(zk::FileLayer& files, const std::string& name) {
    try {
        zk::RecordFile file = zk::openForWriting(files, name, recordLength);
        zk::writeText(file, 1, "ZK2011FILE");
        zk::writeText(file, 2, "CAT");
        zk::writeText(file, 3, "DOG");
        for (int record = 4; record <= 9; ++record) {
            zk::writeInteger(file, record, static_cast<int16_t>(record));
        }
        zk::close(file);
        return 0;
    } catch (const zk::RuntimeError& error) {
        return error.errorCode;
    }
}

// The next use of the name: a load of its first record.
int load(zk::FileLayer& files, const std::string& name) {
    try {
        zk::RecordFile file = zk::openForReading(files, name, recordLength);
        zk::readText(file, 1);
        zk::close(file);
        return 0;
    } catch (const zk::RuntimeError& error) {
        return error.errorCode;
    }
}

std::size_t bytesDiffering(const std::string& a, const std::string& b) {
    std::size_t count = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        count += a[i] != b[i] ? 1 : 0;
    }
    return count;
}

struct Scratch {
    std::string root;
    int folders = 0;

    std::string folder(mode_t mode, uid_t owner = 0) {
        const std::string path = root + "/F" + std::to_string(++folders);
        ::mkdir(path.c_str(), 0700);
        if (::chown(path.c_str(), owner, owner) != 0 || ::chmod(path.c_str(), mode) != 0) {
            std::perror(path.c_str());
            std::exit(2);
        }
        return path;
    }
};

void plants(Scratch& scratch) {
    int refused = 0;
    int written = 0;
    int total = 0;
    for (const uid_t who : {player, uid_t{0}}) {
        const std::string home = scratch.folder(0700, who);
        const std::string profile = home + "/.profile";
        for (const mode_t mode : {mode_t{0777}, mode_t{01777}}) {
            for (int plant = 0; plant < 3; ++plant) {
                writeAll(profile, secret, who, 0600);
                const std::string folder = scratch.folder(mode);
                const std::string slot = folder + "/SLOT.ZKF";
                if (plant == 0) {
                    runAs(other, [&] { return ::symlink(profile.c_str(), slot.c_str()); });
                } else if (plant == 1) {
                    ::link(profile.c_str(), slot.c_str());  // as the system may let it be made
                } else {
                    const std::string mine = folder + "/MINE";
                    ::symlink(profile.c_str(), mine.c_str());
                    ::lchown(mine.c_str(), who, who);
                    runAs(other, [&] { return ::symlink(mine.c_str(), slot.c_str()); });
                }
                const int code = runAs(who, [&] {
                    zk::SystemFileLayer files;
                    return save(files, slot);
                });
                ++total;
                refused += code == 75 ? 1 : 0;
                written += readAll(profile) != secret ? 1 : 0;
            }
        }
    }
    std::printf("plants: %d refused (75), %d written into the private file, of %d\n", refused,
                written, total);
}

void races(Scratch& scratch, int saves) {
    const std::string home = scratch.folder(0700, player);
    const std::string profile = home + "/.profile";
    for (const mode_t mode : {mode_t{0777}, mode_t{01777}}) {
        writeAll(profile, secret, player, 0600);
        const std::string folder = scratch.folder(mode);
        const pid_t swapper = ::fork();
        if (swapper == 0) {
            if (!becomeUser(other) || ::chdir(folder.c_str()) != 0) {
                ::_exit(1);
            }
            for (;;) {
                ::symlink(profile.c_str(), "L");
                ::rename("L", "SLOT.ZKF");
                ::close(::open("F", O_WRONLY | O_CREAT | O_TRUNC, 0666));
                ::rename("F", "SLOT.ZKF");
            }
        }
        // Each save whose bytes reached the private file is counted, and the file put back.
        const std::string hits = home + "/hits";
        writeAll(hits, "", player, 0600);
        runAs(player, [&] {
            zk::SystemFileLayer files;
            std::size_t reached = 0;
            std::size_t bytes = 0;
            for (int i = 0; i < saves; ++i) {
                save(files, folder + "/SLOT.ZKF");
                const std::string now = readAll(profile);
                if (now != secret) {
                    ++reached;
                    bytes += bytesDiffering(now, secret);
                    writeAll(profile, secret, player, 0600);
                }
            }
            writeAll(hits, std::to_string(reached) + " " + std::to_string(bytes), player, 0600);
            return 0;
        });
        ::kill(swapper, SIGKILL);
        ::waitpid(swapper, nullptr, 0);
        std::printf("races, %#o: %s (saves that wrote into the private file, bytes) of %d\n",
                    static_cast<unsigned>(mode), readAll(hits).c_str(), saves);
    }
}

// The system's file layer, killing its process at the nth call.
struct KilledAt : zk::SystemFileLayer {
    long nth = 0;
    long calls = 0;
    void count() {
        if (++calls == nth) {
            ::raise(SIGKILL);
        }
    }
    int open(const std::string& p, int f, mode_t m) override {
        count();
        return SystemFileLayer::open(p, f, m);
    }
    ssize_t pwrite(int fd, const void* b, std::size_t n, off_t o) override {
        count();
        return SystemFileLayer::pwrite(fd, b, n, o);
    }
    int fstat(int fd, struct stat& s) override {
        count();
        return SystemFileLayer::fstat(fd, s);
    }
    int lstat(const std::string& p, struct stat& s) override {
        count();
        return SystemFileLayer::lstat(p, s);
    }
    int ftruncate(int fd, off_t l) override {
        count();
        return SystemFileLayer::ftruncate(fd, l);
    }
    int fsync(int fd) override {
        count();
        return SystemFileLayer::fsync(fd);
    }
    int flock(int fd, int o) override {
        count();
        return SystemFileLayer::flock(fd, o);
    }
    int unlink(const std::string& p) override {
        count();
        return SystemFileLayer::unlink(p);
    }
#ifndef ZK_ATTACK_OLD_LAYER
    int openAt(int d, const std::string& n, int f, mode_t m) override {
        count();
        return SystemFileLayer::openAt(d, n, f, m);
    }
    int openFolder(int at, const std::string& p) override {
        count();
        return SystemFileLayer::openFolder(at, p);
    }
    int readLinkAt(int d, const std::string& n, std::string& t) override {
        count();
        return SystemFileLayer::readLinkAt(d, n, t);
    }
#endif
};

void kills(Scratch& scratch, int trials) {
    const std::string folder = scratch.folder(0700);
    const std::string slot = folder + "/SLOT.ZKF";
    KilledAt counting;
    save(counting, slot);
    const long calls = counting.calls;
    const std::string saved = readAll(slot);
    std::mt19937 random(2011);
    std::uniform_int_distribution<long> at(1, calls);
    int whole = 0;
    int none = 0;
    int stuck = 0;
    int others = 0;
    for (int trial = 0; trial < trials; ++trial) {
        ::unlink(slot.c_str());
        ::unlink((folder + "/.SLOT.ZKF.journal").c_str());
        const long nth = at(random);
        runAs(0, [&] {
            KilledAt files;
            files.nth = nth;
            save(files, slot);
            return 0;
        });
        // Held, so that the number of the file the kill left is not given to another.
        const int left = ::open(slot.c_str(), O_PATH | O_NOFOLLOW);
        zk::SystemFileLayer files;
        load(files, slot);
        struct stat held {};
        struct stat named {};
        const bool journalLeft = ::access((folder + "/.SLOT.ZKF.journal").c_str(), F_OK) == 0;
        const bool same = left >= 0 && ::fstat(left, &held) == 0 &&
                          ::lstat(slot.c_str(), &named) == 0 && held.st_ino == named.st_ino;
        const std::string now = readAll(slot);
        if (left >= 0) {
            ::close(left);
        }
        if (journalLeft || (same && now.empty())) {
            ++stuck;
        } else if (now == saved) {
            ++whole;
        } else if (now.empty()) {
            ++none;
        } else {
            ++others;
        }
    }
    std::printf(
        "kills of a new name's save (%ld calls, %d at random calls): %d new, %d none, "
        "%d stuck (its empty file or journal left after the next load), %d other\n",
        calls, trials, whole, none, stuck, others);
}

}  // namespace

int main(int argc, char** argv) {
    const int raceSaves = argc > 1 ? std::atoi(argv[1]) : 300;
    const int killTrials = argc > 2 ? std::atoi(argv[2]) : 300;
    std::string root = argc > 3 ? argv[3] : "/tmp";
    if (::geteuid() != 0) {
        std::fprintf(stderr, "attack_bench makes two users: run it as root\n");
        return 1;
    }
    root += "/zk-attack-XXXXXX";
    if (::mkdtemp(root.data()) == nullptr || ::chmod(root.c_str(), 0755) != 0) {
        std::perror("mkdtemp");
        return 1;
    }
    ::umask(022);
    Scratch scratch{root};
    plants(scratch);
    races(scratch, raceSaves);
    kills(scratch, killTrials);
    std::filesystem::remove_all(root);
    return 0;
}
