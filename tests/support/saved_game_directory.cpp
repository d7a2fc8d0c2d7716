/*
 * Writes and reads back trees of files in the current directory, and gives each test a directory
 * of its own to do it in. A Tree maps relative paths to entries, so what makeTree() lays down can
 * be compared with what currentTree() finds. The helpers act on whatever directory is current:
 * outside the fixture, clearCurrentDirectory() would empty the one the process was started in.
 */
#include "support/saved_game_directory.h"

#include <fstream>
#include <iterator>
#include <ostream>

namespace zk::test {

namespace fs = std::filesystem;

std::string image(std::initializer_list<std::pair<std::size_t, std::string_view>> pieces,
                  std::size_t size) {
    std::string bytes(size, '\0');
    for (const auto& [offset, piece] : pieces) {
        // A piece must end within size, or replace() lengthens the image; an offset beyond size
        // throws.
        bytes.replace(offset, piece.size(), piece);
    }
    return bytes;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Tree currentTree() {
    Tree tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
        const std::string name = entry.path().lexically_relative(".").string();
        struct stat status {};
        ::lstat(entry.path().c_str(), &status);
        // The status comes from lstat(), so a symlink to a directory counts as a file here.
        if (S_ISDIR(status.st_mode)) {
            tree[name] = Entry{{}, static_cast<mode_t>(status.st_mode & 07777), true};
        } else {
            tree[name] =
                Entry{readWholeFile(entry.path()), static_cast<mode_t>(status.st_mode & 07777)};
        }
    }
    return tree;
}

void makeTree(const Tree& tree) {
    // The map's order puts "a" before "a/b", so a directory listed in the tree exists before its
    // contents. Modes are set explicitly because the fixture's umask of 027 would leave a new file
    // at 0640.
    for (const auto& [name, entry] : tree) {
        if (entry.directory) {
            fs::create_directories(name);
        } else {
            std::ofstream(name, std::ios::binary) << entry.bytes;
        }
        ::chmod(name.c_str(), entry.mode);
    }
}

void clearCurrentDirectory() {
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
        fs::remove_all(entry.path());
    }
}

// The count includes the descriptor the iteration itself opens, so compare two counts rather than
// trust one.
int openDescriptorCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

std::string savedImage() {
    // The lengths are given because the pieces contain zero bytes, where a plain literal would
    // end. Numbers are 16-bit, low byte first: 2c 01 is 0x012c, 300. The last piece starts at 1024
    // and takes 2 bytes, hence 1026.
    return image({{0, {"\x0a\x00ZK2011FILE", 12}},
                  {128,
                   {"\x03\x00"
                    "ANN",
                    5}},
                  {256,
                   {"\x03\x00"
                    "BOB",
                    5}},
                  {384, {"\x2c\x01", 2}},  // 300
                  {512, {"\xec\xff", 2}},  // -20
                  {640, {"\x00\x00", 2}},
                  {768, {"\x96\x00", 2}},  // 150
                  {896, {"\x05\x00", 2}},
                  {1024, {"\x1e\x00", 2}}},
                 1026);
}

std::ostream& operator<<(std::ostream& out, const Entry& entry) {
    if (entry.directory) {
        return out << "directory " << std::oct << entry.mode << std::dec;
    }
    out << "file " << std::oct << entry.mode << std::dec << " of " << entry.bytes.size()
        << " bytes:";
    for (const char c : entry.bytes.substr(0, 48)) {
        // Through unsigned char, so that byte 0xEC prints as 236 and not as a negative number
        // where char is signed.
        out << ' ' << static_cast<int>(static_cast<unsigned char>(c));
    }
    return out;
}

void SavedGameDirectory::SetUp() {
    scratch.emplace();
    directoryPath = scratch->path();
    previousUmask = ::umask(027);
}

void SavedGameDirectory::TearDown() {
    ::umask(previousUmask);
    // A test may leave the directory without search or write access; as root that is no bar.
    ::chmod(directoryPath.c_str(), 0700);
    scratch.reset();
}

}  // namespace zk::test
