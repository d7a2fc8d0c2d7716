// The journal reader fed any journal bytes, as a journal left beside a saved game: the load
// (and, on a second copy, the save) that comes next replays a whole journal and drops any
// other, torn, lying or oversized. Whatever the bytes, nothing crashes, nothing is written
// but the value bytes of records 1 to 9 of the file, the file ends up as it was or with
// exactly the journal's pieces laid over it, and the journal is gone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/errors.h"
#include "fuzz_input.h"
#include "memory_files.h"
#include "savegame/journal.h"
#include "savegame/record_file.h"

namespace {

using zk::fuzz::check;

constexpr int recordLength = 128;
const std::string gameName = "GAME.ZKF";
const std::string journalName = ".GAME.ZKF.journal";

std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 37 + 11) % 256);
    }
    return bytes;
}

std::string replayed(std::string file, const std::optional<zk::Journal>& journal) {
    if (!journal) {
        return file;
    }
    for (const zk::JournalPiece& piece : journal->pieces) {
        const auto at = static_cast<std::size_t>(piece.offset);
        if (file.size() < at + piece.bytes.size()) {
            file.resize(at + piece.bytes.size(), '\0');
        }
        file.replace(at, piece.bytes.size(), piece.bytes);
    }
    return file;
}

void checkRecovery(std::string_view journal, bool bySave) {
    zk::fuzz::MemoryFiles files;
    const std::string old = patterned(1200);
    files.files[gameName] = old;
    files.files[journalName] = std::string{journal};
    {
        zk::RecordFile file = bySave ? zk::openForWriting(files, gameName, recordLength)
                                     : zk::openForReading(files, gameName, recordLength);
        if (!bySave) {
            try {
                zk::readText(file, 1);
            } catch (const zk::RuntimeError& error) {
                check(error.errorCode == 59, "a replayed file reads like any other");
            }
        }
        // A save dropped unclosed leaves no journal of its own.
    }
    for (const zk::fuzz::MemoryWrite& write : files.writes) {
        if (write.path == journalName) {
            continue;  // a save's own journal, never replayed here
        }
        check(write.path == gameName, "only the saved game is written");
        check(write.offset % recordLength == 0 && write.offset / recordLength < 9,
              "a write starts one of records 1 to 9");
        check(write.count >= 1 && write.count <= recordLength, "a write stays in its record");
    }
    check(!files.files.contains(journalName), "the journal is gone");
    check(files.files.at(gameName) == replayed(old, zk::decodeJournal(journal, recordLength)),
          "the file is as it was, or with exactly the journal's pieces");
    check(files.openCount() == 0, "every file is closed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view journal(reinterpret_cast<const char*>(data), size);
    checkRecovery(journal, false);
    checkRecovery(journal, true);
    return 0;
}
