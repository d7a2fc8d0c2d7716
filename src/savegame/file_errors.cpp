#include "savegame/file_errors.h"

#include <cerrno>

#include "console/errors.h"

namespace zk {

int16_t fileErrorCode(int systemError, FileStep step) {
    switch (systemError) {
        case ENOENT:
        case ENOTDIR:
            return fileCode::pathNotFound;
        case ENAMETOOLONG:
            return fileCode::badFileName;
        case EMFILE:
        case ENFILE:
            return fileCode::tooManyFiles;
        case ENOSPC:
        case EDQUOT:
            return step == FileStep::Create ? fileCode::tooManyFiles : fileCode::diskFull;
        case EFBIG:
            return fileCode::diskFull;
        case EWOULDBLOCK:
            return fileCode::lockConflict;
        case ENOMEM:
            return fileCode::outOfMemory;
        default:
            // Refused access, a read-only file or file system, a directory in the file's
            // place, and every failure the table has no better name for.
            return fileCode::accessError;
    }
}

void raiseFileError(int systemError, FileStep step) {
    throw RuntimeError(fileErrorCode(systemError, step));
}

}  // namespace zk
