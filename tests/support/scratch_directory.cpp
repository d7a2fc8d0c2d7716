/*
 * Ties a temporary directory's life to an object, and for the second class also makes it the
 * current directory until that object goes.
 */
#include "support/scratch_directory.h"

#include <stdlib.h>

#include <cerrno>

#include <string>
#include <system_error>

namespace zk {

namespace {

std::filesystem::path makeScratch(std::string_view tag) {
    // mkdtemp() replaces the X's in place, so name must be writable and afterwards holds the real
    // path.
    std::string name =
        (std::filesystem::temp_directory_path() / ("zk-" + std::string(tag) + "-XXXXXX")).string();
    if (mkdtemp(name.data()) == nullptr) {
        throw std::filesystem::filesystem_error("cannot make a scratch directory", name,
                                                std::error_code(errno, std::generic_category()));
    }
    return name;
}

}  // namespace

ScratchDirectory::ScratchDirectory(std::string_view tag) : path_(makeScratch(tag)) {}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, which in a destructor
    // would end the program.
    std::filesystem::remove_all(path_, ignored);
}

CurrentScratchDirectory::CurrentScratchDirectory()
    : previous_(std::filesystem::current_path()), scratch_("screens") {
    std::filesystem::current_path(scratch_.path());
}

CurrentScratchDirectory::~CurrentScratchDirectory() {
    // Back out before the scratch directory is removed.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

}  // namespace zk
