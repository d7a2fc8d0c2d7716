#include "savegame/file_errors.h"

#include <cerrno>

#include "console/errors.h"

namespace zk {

namespace {

constexpr int16_t outOfMemory = 7;
constexpr int16_t diskFull = 61;
constexpr int16_t badFileName = 64;
constexpr int16_t tooManyFiles = 67;
constexpr int16_t lockConflict = 70;
constexpr int16_t accessError = 75;
constexpr int16_t pathNotFound = 76;

}  // namespace

int16_t fileErrorCode(int systemError, FileStep step) {
    switch (systemError) {
        case ENOENT:
        case ENOTDIR:
            return pathNotFound;
        case ENAMETOOLONG:
            return badFileName;
        case EMFILE:
        case ENFILE:
            return tooManyFiles;
        case ENOSPC:
        case EDQUOT:
            return step == FileStep::Create ? tooManyFiles : diskFull;
        case EFBIG:
            return diskFull;
        case EWOULDBLOCK:
            return lockConflict;
        case ENOMEM:
            return outOfMemory;
        default:
            // Refused access, a read-only file or file system, a directory in the file's
            // place, and every failure the table has no better name for.
            return accessError;
    }
}

void raiseFileError(int systemError, FileStep step) {
    throw RuntimeError(fileErrorCode(systemError, step));
}

}  // namespace zk
