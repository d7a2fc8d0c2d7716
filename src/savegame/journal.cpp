/*
 * Turns a Journal into the bytes of its file and back, and names that file; nothing here touches
 * the disk. encodeJournal appends the fields in a fixed order and the checksum last. decodeJournal
 * proves size, magic and checksum before it reads a field, then holds each piece to the bounds of
 * a save, and gives nothing at the first mismatch. decodeJournalHeader settles for the fixed
 * header when the rest is torn. The offsets in both readers must match the order of writing.
 */
#include "savegame/journal.h"

namespace zk {

namespace {

constexpr std::string_view magic = "ZKJOURN2";
// 8 magic + 1 flags + 1 count + 2 record length + 4 * 8 for the two identities = 44.
constexpr std::size_t headerSize = 44;
constexpr std::size_t pieceHeaderSize = 10;
constexpr std::size_t checksumSize = 8;
constexpr uint8_t createsFileFlag = 1;
constexpr uint8_t throughLinkFlag = 2;

uint64_t checksumOf(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        // The product wraps modulo 2^64, as FNV-1a expects. The cast keeps a byte above 127 from
        // being sign-extended where char is signed.
        hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    }
    return hash;
}

// Lowest byte first: 128 in 2 bytes becomes 0x80 0x00. Bits beyond size bytes are dropped.
void putNumber(std::string& out, uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// Reads from the highest byte down; the caller must have checked that at + size lies within bytes.
uint64_t numberAt(std::string_view bytes, std::size_t at, int size) {
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// A save writes only value bytes: from the start of one of its records, within it.
bool isSavePiece(uint64_t offset, uint64_t length, int recordLength) {
    const auto record = static_cast<uint64_t>(recordLength);
    // With records of 128, offsets 0, 128, ... 1024 pass and 1152 fails, since 1152 / 128 = 9. The
    // length tests come first and fail for a record length of 0, so the remainder never divides by
    // zero.
    return length >= 1 && length <= record && offset % record == 0 &&
           offset / record < static_cast<uint64_t>(journalMostPieces);
}

}  // namespace

std::string encodeJournal(const Journal& journal) {
    std::string out{magic};
    out += static_cast<char>((journal.createsFile ? createsFileFlag : 0) |
                             (journal.throughLink ? throughLinkFlag : 0));
    // One byte holds the count, and decodeJournal refuses more than journalMostPieces, so a caller
    // must stay within that.
    out += static_cast<char>(journal.pieces.size());
    putNumber(out, static_cast<uint64_t>(journal.recordLength), 2);
    // Both identities are written even without a symlink, which keeps the pieces starting at
    // headerSize.
    for (const FileIdentity& identity : {journal.file, journal.link}) {
        putNumber(out, identity.device, 8);
        putNumber(out, identity.inode, 8);
    }
    for (const JournalPiece& piece : journal.pieces) {
        putNumber(out, static_cast<uint64_t>(piece.offset), 8);
        putNumber(out, piece.bytes.size(), 2);
        out += piece.bytes;
    }
    // The checksum is computed before putNumber appends, so it covers all bytes but its own.
    putNumber(out, checksumOf(out), 8);
    return out;
}

std::optional<Journal> decodeJournal(std::string_view bytes, int recordLength) {
    if (bytes.size() < headerSize + checksumSize || bytes.substr(0, magic.size()) != magic) {
        return std::nullopt;
    }
    const std::size_t body = bytes.size() - checksumSize;
    if (numberAt(bytes, body, 8) != checksumOf(bytes.substr(0, body))) {
        return std::nullopt;
    }
    const auto flags = static_cast<uint8_t>(bytes[8]);
    const auto count = static_cast<uint8_t>(bytes[9]);
    if ((flags & ~(createsFileFlag | throughLinkFlag)) != 0 || count > journalMostPieces ||
        numberAt(bytes, 10, 2) != static_cast<uint64_t>(recordLength)) {
        return std::nullopt;
    }
    Journal journal;
    journal.createsFile = (flags & createsFileFlag) != 0;
    journal.recordLength = recordLength;
    journal.file = {numberAt(bytes, 12, 8), numberAt(bytes, 20, 8)};
    journal.throughLink = (flags & throughLinkFlag) != 0;
    journal.link = {numberAt(bytes, 28, 8), numberAt(bytes, 36, 8)};
    std::size_t at = headerSize;
    for (int i = 0; i < count; ++i) {
        // body - at cannot wrap: at starts no higher than body and moves only over bytes already
        // checked to be there.
        if (body - at < pieceHeaderSize) {
            return std::nullopt;
        }
        const uint64_t offset = numberAt(bytes, at, 8);
        const uint64_t length = numberAt(bytes, at + 8, 2);
        at += pieceHeaderSize;
        if (!isSavePiece(offset, length, recordLength) || body - at < length) {
            return std::nullopt;
        }
        journal.pieces.push_back(
            JournalPiece{static_cast<off_t>(offset), std::string{bytes.substr(at, length)}});
        at += length;
    }
    // Bytes left between the last piece and the checksum mean the count and the pieces disagree.
    if (at != body) {
        return std::nullopt;
    }
    return journal;
}

std::optional<Journal> decodeJournalHeader(std::string_view bytes) {
    if (bytes.size() < headerSize || bytes.substr(0, magic.size()) != magic) {
        return std::nullopt;
    }
    Journal journal;
    // No checksum backs these fields, and those not set here keep their defaults, so the result is
    // not fit for replay.
    journal.createsFile = (static_cast<uint8_t>(bytes[8]) & createsFileFlag) != 0;
    journal.file = {numberAt(bytes, 12, 8), numberAt(bytes, 20, 8)};
    return journal;
}

std::string journalPathOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "saves/A.ZKF" gives "saves/.A.ZKF.journal": the same directory, so one directory flush
    // covers both names.
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameStart) + "." + path.substr(nameStart) + ".journal";
}

}  // namespace zk
