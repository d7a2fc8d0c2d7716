// The saved-game reader fed any file bytes, through a file layer that holds the file in
// memory: records 1 to 9 are read in the order of a load, and each read either gives the
// stored value (bytes past the end as zeros) or, for a stored text length over 126, raises
// 59. Nothing is ever written, and no read asks for more than one record's bytes.

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/errors.h"
#include "fuzz_input.h"
#include "savegame/file_layer.h"
#include "savegame/record_file.h"

namespace zk {
namespace {

using fuzz::check;

constexpr int recordLength = 128;
constexpr std::size_t recordBytes = recordLength;
constexpr int theFd = 3;
constexpr int folderFd = 4;

// One read-only file in memory, as the reader sees it through the system calls.
struct MemoryFile : FileLayer {
    std::string_view bytes;
    int opens = 0;
    int closes = 0;

    int open(const std::string& path, int flags, mode_t) override {
        if (path == ".GAME.ZKF.journal") {
            errno = ENOENT;  // no save was cut off here
            return -1;
        }
        check(path == "GAME.ZKF", "the named file is opened");
        check((flags & O_ACCMODE) == O_RDONLY, "a load opens for reading only");
        ++opens;
        return theFd;
    }
    // The current folder, where the name is opened.
    int openFolder(int, const std::string& path) override {
        check(path == ".", "the name's folder is the current one");
        return folderFd;
    }
    int openAt(int folder, const std::string& name, int flags, mode_t mode) override {
        check(folder == folderFd, "the name is opened in its folder");
        return open(name, flags, mode);
    }
    int readLinkAt(int, const std::string&, std::string&) override {
        check(false, "the file is no link");
        return -1;
    }
    int close(int fd) override {
        if (fd == folderFd) {
            return 0;
        }
        check(fd == theFd, "closes the file it opened");
        ++closes;
        return 0;
    }
    ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) override {
        check(fd == theFd, "reads the file it opened");
        check(count <= recordBytes, "a read stays within one record");
        check(offset >= 0, "no negative offset");
        const auto at = static_cast<std::size_t>(offset);
        if (at >= bytes.size()) {
            return 0;
        }
        const std::size_t n = std::min(count, bytes.size() - at);
        std::memcpy(buffer, bytes.data() + at, n);
        return static_cast<ssize_t>(n);
    }
    ssize_t pwrite(int, const void*, std::size_t, off_t) override {
        check(false, "a load writes nothing");
        return -1;
    }
    int fstat(int fd, struct stat& status) override {
        status = {};
        if (fd == folderFd) {
            status.st_mode = S_IFDIR | 0755;
            return 0;
        }
        check(fd == theFd, "asks about the file it opened");
        status.st_mode = S_IFREG | 0644;
        status.st_size = static_cast<off_t>(bytes.size());
        return 0;
    }
    int lstat(const std::string&, struct stat&) override {
        check(false, "a load without a journal looks up no name");
        return -1;
    }
    int ftruncate(int, off_t) override {
        check(false, "a load cuts nothing");
        return -1;
    }
    int fsync(int) override { return 0; }
    int flock(int fd, int) override {
        check(fd == theFd, "locks the file it opened");
        return 0;
    }
    int listDirectory(const std::string&, std::vector<DirectoryEntry>&) override {
        check(false, "the reader lists nothing");
        return -1;
    }
    int unlink(const std::string&) override {
        check(false, "a load removes nothing");
        return -1;
    }
};

// The stored byte at offset, zero past the end.
uint8_t storedByte(std::string_view bytes, std::size_t offset) {
    return offset < bytes.size() ? static_cast<uint8_t>(bytes[offset]) : 0;
}

std::size_t recordStart(int record) {
    return static_cast<std::size_t>(record - 1) * recordBytes;
}

unsigned storedWord(std::string_view bytes, int record) {
    const std::size_t at = recordStart(record);
    return storedByte(bytes, at) | (static_cast<unsigned>(storedByte(bytes, at + 1)) << 8);
}

void checkText(RecordFile& file, std::string_view bytes, int record) {
    const unsigned length = storedWord(bytes, record);
    try {
        const std::string text = readText(file, record);
        check(length + 2 <= recordBytes, "a length over 126 is refused");
        check(text.size() == length, "the text has the stored length");
        for (std::size_t i = 0; i < text.size(); ++i) {
            check(static_cast<uint8_t>(text[i]) == storedByte(bytes, recordStart(record) + 2 + i),
                  "the text holds the stored bytes");
        }
    } catch (const RuntimeError& error) {
        check(error.errorCode == 59, "a bad text length raises 59");
        check(length + 2 > recordBytes, "only a length over 126 is refused");
    }
}

void checkInteger(RecordFile& file, std::string_view bytes, int record) {
    const int16_t value = readInteger(file, record);
    check(value == static_cast<int16_t>(static_cast<uint16_t>(storedWord(bytes, record))),
          "the integer is the stored little-endian word");
}

}  // namespace
}  // namespace zk

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    zk::MemoryFile files;
    files.bytes = std::string_view(reinterpret_cast<const char*>(data), size);
    {
        zk::RecordFile file = zk::openForReading(files, "GAME.ZKF", zk::recordLength);
        // The load order: the identification, both names, then HP, EP and columns.
        for (int record = 1; record <= 3; ++record) {
            zk::checkText(file, files.bytes, record);
        }
        for (int record = 4; record <= 9; ++record) {
            zk::checkInteger(file, files.bytes, record);
        }
        zk::close(file);
    }
    zk::fuzz::check(files.opens == 1 && files.closes == 1, "the file is opened and closed once");
    return 0;
}
