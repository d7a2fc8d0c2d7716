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

// Lets go of everything the file holds; a save's journal and a file made for it go too
// while they hold nothing that stands.
void release(RecordFile& file) {
    dropSave(file.save);
    file.file.close();
    file.saving = false;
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

RecordFile startFile(FileLayer& files, std::string_view fileName, int recordLength) {
    RecordFile file;
    file.files = &files;
    file.recordLength = recordLength;
    file.path = systemPath(fileName);
    return file;
}

// Creates the empty file a load of a missing name leaves, never at the end of a symlink.
OpenFile createForReading(FileLayer& files, int folder, const std::string& name) {
    const int fd = files.openAt(folder, name, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd >= 0) {
        return OpenFile{files, fd};
    }
    if (errno != EEXIST) {
        raiseFileError(errno, FileStep::Create);
    }
    // Made by another process meanwhile, or a dangling symlink.
    NamedFile named = openNamed(files, folder, name, O_RDONLY | O_NONBLOCK, false);
    if (named.error != 0) {
        raiseFileError(named.error == ENOENT ? EACCES : named.error, FileStep::Open);
    }
    return std::move(named.file);
}

}  // namespace

RecordFile openForReading(FileLayer& files, std::string_view fileName, int recordLength) {
    RecordFile file = startFile(files, fileName, recordLength);
    OpenFile folder;
    std::string name;
    if (const int error = openFolderOf(files, file.path, folder, name)) {
        raiseFileError(error, FileStep::Open);
    }
    finishCutOffSave(files, folder.fd(), file.path, name, recordLength);
    // Without O_NONBLOCK a pipe of that name would hold the game until something writes to
    // it; with it, the open returns and the pipe is refused as no plain file.
    NamedFile opened = openNamed(files, folder.fd(), name, O_RDONLY | O_NONBLOCK, false);
    if (opened.error == ENOENT && opened.throughLink) {
        raiseFileError(EACCES, FileStep::Open);  // a dangling symlink: never made at its end
    }
    if (opened.error == ENOENT) {
        file.file = createForReading(files, folder.fd(), name);  // a missing name: left empty
    } else if (opened.error != 0) {
        raiseFileError(opened.error, FileStep::Open);
    } else {
        file.file = std::move(opened.file);
    }
    if (const int error = errorOf(files.flock(file.file.fd(), LOCK_SH | LOCK_NB))) {
        raiseFileError(error, FileStep::Open);
    }
    // Anything but a plain file cannot be a saved game.
    struct stat status {};
    if (const int error = errorOf(files.fstat(file.file.fd(), status))) {
        raiseFileError(error, FileStep::Open);
    }
    if (!S_ISREG(status.st_mode)) {
        throw RuntimeError(fileCode::accessError);
    }
    return file;
}

RecordFile openForWriting(FileLayer& files, std::string_view fileName, int recordLength) {
    RecordFile file = startFile(files, fileName, recordLength);
    file.save = beginSave(files, file.path, recordLength);
    file.saving = true;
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
    if (file.saving && !file.valueRefused) {
        file.saving = false;
        commitSave(file.save, file.gathered);
        return;
    }
    release(file);
}

}  // namespace zk
