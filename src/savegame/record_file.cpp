#include "savegame/record_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "console/errors.h"
#include "savegame/file_errors.h"
#include "savegame/link_rules.h"

namespace zk {

namespace {

// The system's path of a saved-game name.
std::string systemPath(std::string_view fileName) {
    const bool drive =
        fileName.size() >= 2 && fileName[1] == ':' &&
        ((fileName[0] >= 'A' && fileName[0] <= 'Z') || (fileName[0] >= 'a' && fileName[0] <= 'z'));
    if (drive) {
        throw RuntimeError(fileCode::pathNotFound);
    }
    std::string path{fileName};
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

// Lets go of everything the file holds; a save's journal goes too while it holds nothing
// that stands. The save is over.
void release(RecordFile& file) {
    if (file.madeFile) {
        file.files->unlink(file.path);  // made for a save that never stood
    }
    { HeldJournal dropped = std::move(file.journal); }
    file.file.close();
    file.saving = false;
    file.inPlace = false;
    file.madeFile = false;
}

[[noreturn]] void failWith(RecordFile& file, int systemError, FileStep step) {
    release(file);
    raiseFileError(systemError, step);
}

off_t recordOffset(const RecordFile& file, int record) {
    return static_cast<off_t>(record - 1) * static_cast<off_t>(file.recordLength);
}

// Reads count bytes at offset; the ones past the end of the file stay zero.
std::string readBytes(RecordFile& file, off_t offset, std::size_t count) {
    std::string bytes(count, '\0');
    if (const int error = readAt(*file.files, file.file.fd(), bytes, offset).error; error != 0) {
        raiseFileError(error, FileStep::Read);
    }
    return bytes;
}

void gather(RecordFile& file, int record, std::string bytes) {
    if (!bytes.empty()) {
        file.gathered.push_back(JournalPiece{recordOffset(file, record), std::move(bytes)});
    }
}

void lockOrFail(RecordFile& file, int operation) {
    if (const int error = errorOf(file.files->flock(file.file.fd(), operation | LOCK_NB))) {
        failWith(file, error, FileStep::Open);
    }
}

// Anything but a plain file cannot be a saved game.
void requirePlainFile(RecordFile& file) {
    struct stat status {};
    if (const int error = errorOf(file.files->fstat(file.file.fd(), status))) {
        failWith(file, error, FileStep::Open);
    }
    if (!S_ISREG(status.st_mode)) {
        release(file);
        throw RuntimeError(fileCode::accessError);
    }
}

RecordFile startFile(FileLayer& files, std::string_view fileName, int recordLength) {
    RecordFile file;
    file.files = &files;
    file.recordLength = recordLength;
    file.path = systemPath(fileName);
    return file;
}

// Creates the empty file a load of a missing name leaves, never at the end of a symlink.
void createForReading(RecordFile& file) {
    Opened made = openFile(*file.files, file.path, O_RDONLY | O_CREAT | O_EXCL, 0666);
    if (made.error != 0 && made.error != EEXIST) {
        raiseFileError(made.error, FileStep::Create);
    }
    if (made.error == EEXIST) {
        // Made by another process meanwhile, or a dangling symlink.
        NamedFile named = openNamed(*file.files, file.path, O_RDONLY | O_NONBLOCK, false);
        if (named.error != 0) {
            raiseFileError(named.error == ENOENT ? EACCES : named.error, FileStep::Open);
        }
        made.file = std::move(named.file);
    }
    file.file = std::move(made.file);
}

bool noRoom(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// Makes the file of a save under a new name, locked; never at the end of a symlink.
void makeFile(RecordFile& file) {
    Opened made = openFile(*file.files, file.path, O_RDWR | O_CREAT | O_EXCL, 0666);
    if (made.error != 0) {
        // The name is locked, so whatever made it meanwhile is another's: a conflict.
        failWith(file, made.error == EEXIST ? EWOULDBLOCK : made.error, FileStep::Create);
    }
    file.file = std::move(made.file);
    file.madeFile = true;
    lockOrFail(file, LOCK_EX);
}

// The values written straight in place, as when no journal can be had; a file made for
// them is flushed into its directory too.
void writeInPlace(RecordFile& file) {
    if (!file.file.isOpen()) {
        makeFile(file);
    }
    int error = writePieces(*file.files, file.file.fd(), file.gathered);
    if (error == 0 && file.madeFile) {
        error = syncDirectoryOf(*file.files, file.path);
    }
    if (error != 0) {
        failWith(file, error, FileStep::Write);  // a file made for it goes too
    }
    file.madeFile = false;  // it stands
    release(file);
}

// The journal written and flushed: 0, or the error.
int writeJournal(RecordFile& file) {
    FileLayer& files = *file.files;
    Journal journal;
    journal.createsFile = file.madeFile;
    journal.recordLength = file.recordLength;
    journal.pieces = file.gathered;
    if (const int error = identifyTarget(files, file.file.fd(), journal)) {
        return error;
    }
    journal.throughLink = file.throughLink;
    journal.link = file.link;
    const int fd = file.journal.file.fd();
    if (const int error = writeAt(files, fd, encodeJournal(journal), 0)) {
        return error;
    }
    files.reached(SaveStep::JournalWritten);
    return errorOf(files.fsync(fd));
}

// After the commit point nothing fails the save: what is not done here the journal redoes
// at the next use of the name.
void applyCommitted(RecordFile& file) {
    FileLayer& files = *file.files;
    file.journal.removeWhenDropped = false;  // the journal now holds the save
    file.madeFile = false;                   // and the file it made
    if (writePieces(files, file.file.fd(), file.gathered) != 0) {
        release(file);
        return;
    }
    files.reached(SaveStep::FileFlushed);
    if (files.unlink(file.journal.path) == 0) {
        files.reached(SaveStep::JournalRemoved);
        syncDirectoryOf(files, file.path);
    }
    release(file);
}

void closeSave(RecordFile& file) {
    if (file.valueRefused) {
        release(file);
        return;
    }
    if (file.inPlace) {
        writeInPlace(file);
        return;
    }
    if (!file.file.isOpen()) {
        makeFile(file);  // made before the journal, which names it
    }
    if (const int error = writeJournal(file)) {
        // A full disk does not stop an overwrite: it needs no new block.
        if (noRoom(error) && !file.madeFile) {
            writeInPlace(file);
            return;
        }
        failWith(file, error, FileStep::Write);
    }
    if (const int error = syncDirectoryOf(*file.files, file.path)) {
        failWith(file, error, FileStep::Write);
    }
    file.files->reached(SaveStep::Committed);
    applyCommitted(file);
}

}  // namespace

RecordFile openForReading(FileLayer& files, std::string_view fileName, int recordLength) {
    RecordFile file = startFile(files, fileName, recordLength);
    JournalLookup found = acquireJournal(files, journalPathOf(file.path), false);
    if (found.error != 0 && found.error != ENOENT) {
        raiseFileError(found.error, FileStep::Open);
    }
    if (found.error == 0 && !found.notPlayers) {
        file.journal = std::move(found.journal);
        recoverJournal(file.journal, file.path, recordLength, false);
    }
    // Without O_NONBLOCK a pipe of that name would hold the game until something writes to
    // it; with it, the open returns and the pipe is refused as no plain file.
    NamedFile opened = openNamed(files, file.path, O_RDONLY | O_NONBLOCK, false);
    if (opened.error == ENOENT && opened.throughLink) {
        raiseFileError(EACCES, FileStep::Open);  // a dangling symlink: never made at its end
    }
    if (opened.error == ENOENT) {
        createForReading(file);  // loading a name that does not exist leaves an empty file
    } else if (opened.error != 0) {
        raiseFileError(opened.error, FileStep::Open);
    } else {
        file.file = std::move(opened.file);
    }
    lockOrFail(file, LOCK_SH);
    requirePlainFile(file);
    return file;
}

RecordFile openForWriting(FileLayer& files, std::string_view fileName, int recordLength) {
    RecordFile file = startFile(files, fileName, recordLength);
    file.saving = true;
    JournalLookup found = acquireJournal(files, journalPathOf(file.path), true);
    if (noRoom(found.error) || found.error == EACCES) {
        // No room for a journal, or a directory this user may not write: an overwrite is
        // still written in place, as it needs neither.
        file.inPlace = true;
        file.journalRefused = found.error;
    } else if (found.notPlayers) {
        file.inPlace = true;  // not the player's journal: left alone, and no other can be made
    } else if (found.error != 0) {
        raiseFileError(found.error, FileStep::Create);
    } else {
        file.journal = std::move(found.journal);
        recoverJournal(file.journal, file.path, recordLength, true);
        file.journal.removeWhenDropped = true;  // from here on the journal is this save's own
        files.reached(SaveStep::JournalCreated);
    }
    // Write access is asked for now, so that a save over a file this user may not write is
    // refused before anything is written.
    NamedFile opened = openNamed(files, file.path, O_RDWR | O_NONBLOCK, true);
    if (opened.error == ENOENT && opened.throughLink) {
        failWith(file, EACCES, FileStep::Open);  // a dangling symlink: never made at its end
    }
    if (opened.error != 0 && opened.error != ENOENT) {
        failWith(file, opened.error, FileStep::Open);
    }
    if (opened.error == ENOENT) {
        struct stat status {};
        if (files.lstat(file.path, status) == 0) {
            // A file that was not there and now is, another's doing.
            failWith(file, S_ISLNK(status.st_mode) ? EACCES : ENOENT, FileStep::Open);
        }
        if (file.journalRefused != 0) {
            // What refused the journal refuses a new file beside it too.
            failWith(file, file.journalRefused, FileStep::Create);
        }
        return file;
    }
    file.file = std::move(opened.file);
    file.throughLink = opened.throughLink;
    file.link = opened.link;
    lockOrFail(file, LOCK_EX);
    requirePlainFile(file);
    return file;
}

std::string readText(RecordFile& file, int record) {
    const off_t offset = recordOffset(file, record);
    const std::string lengthBytes = readBytes(file, offset, 2);
    const int length = static_cast<unsigned char>(lengthBytes[0]) |
                       (static_cast<unsigned char>(lengthBytes[1]) << 8);
    if (length + 2 > file.recordLength) {
        throw RuntimeError(fileCode::badRecordLength);
    }
    return readBytes(file, offset + 2, static_cast<std::size_t>(length));
}

int16_t readInteger(RecordFile& file, int record) {
    const std::string bytes = readBytes(file, recordOffset(file, record), 2);
    const int value =
        static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8);
    return static_cast<int16_t>(value);
}

void writeText(RecordFile& file, int record, std::string_view text) {
    if (static_cast<long long>(text.size()) + 2 > file.recordLength) {
        file.valueRefused = true;
        throw RuntimeError(fileCode::badRecordLength);
    }
    const auto length = static_cast<uint16_t>(text.size());
    std::string bytes;
    bytes += static_cast<char>(length & 0xFF);
    bytes += static_cast<char>(length >> 8);
    bytes += text;
    gather(file, record, std::move(bytes));
}

void writeInteger(RecordFile& file, int record, int16_t value) {
    const auto bits = static_cast<uint16_t>(value);
    gather(file, record, {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)});
}

void close(RecordFile& file) {
    if (file.saving) {
        closeSave(file);
        return;
    }
    release(file);
}

}  // namespace zk
