#pragma once

// Directories of a test's own for the files it makes or lets a game make.

#include <filesystem>
#include <string_view>

namespace zk {

// A fresh, empty directory under the temporary directory (made by mkdtemp, so no two tests
// share one), removed with everything in it when the object goes.
class ScratchDirectory {
public:
    explicit ScratchDirectory(std::string_view tag = "test");
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A scratch directory that is the current one for the life of the object: saved games are
// addressed relative to it.
class CurrentScratchDirectory {
public:
    CurrentScratchDirectory();
    ~CurrentScratchDirectory();
    CurrentScratchDirectory(const CurrentScratchDirectory&) = delete;
    CurrentScratchDirectory& operator=(const CurrentScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return scratch_.path(); }

private:
    std::filesystem::path previous_;
    ScratchDirectory scratch_;
};

}  // namespace zk
