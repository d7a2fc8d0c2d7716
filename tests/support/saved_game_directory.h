#pragma once

// Saved games live in the current directory, so each test runs in a fresh one of its own,
// with a umask of 027 (a new save is made rw-r-----).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "support/scratch_directory.h"

namespace zk::test {

// One entry of a directory tree: a file's bytes and permissions, or a directory.
struct Entry {
    std::string bytes;
    mode_t mode = 0644;
    bool directory = false;

    friend bool operator==(const Entry&, const Entry&) = default;
};

using Tree = std::map<std::string, Entry>;

inline Entry file(std::string bytes, mode_t mode = 0644) {
    return Entry{std::move(bytes), mode};
}
inline Entry directory() {
    return Entry{{}, 0755, true};
}

// size bytes of zeros with the given pieces laid over them at their offsets.
std::string image(std::initializer_list<std::pair<std::size_t, std::string_view>> pieces,
                  std::size_t size);

// Everything below the current directory, hidden files included.
Tree currentTree();
void makeTree(const Tree& tree);
void clearCurrentDirectory();

std::string readWholeFile(const std::string& path);
int openDescriptorCount();

// A saved game of the two fighters savedMatch() gives, as a new save writes it.
std::string savedImage();

std::ostream& operator<<(std::ostream& out, const Entry& entry);

class SavedGameDirectory : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::optional<CurrentScratchDirectory> scratch;
    std::filesystem::path directoryPath;
    mode_t previousUmask = 0;
};

}  // namespace zk::test
