/*
 * Builds saved games in memory from plain values and writes them out for tests. savedGameBytes
 * stops right after the last value, at 8 * 128 + 2 = 1026 bytes, and writeSavedGame pads that to
 * 1152 so the ninth record is whole too.
 */
#include "support/saved_game_bytes.h"

#include <cstddef>
#include <fstream>

namespace zk {

namespace {

constexpr std::size_t recordLength = 128;
constexpr std::size_t recordCount = 9;

// Records count from 1, so record 2 starts at offset 128. Growing the string first fills any gap
// with zeros; bytes must fit in 128 or they run into the next record.
void putBytes(std::string& file, std::size_t record, const std::string& bytes) {
    const std::size_t at = (record - 1) * recordLength;
    if (file.size() < at + bytes.size()) {
        file.resize(at + bytes.size(), '\0');
    }
    file.replace(at, bytes.size(), bytes);
}

std::string textBytes(std::string_view text) {
    return std::string{static_cast<char>(text.size() & 0xFF), static_cast<char>(text.size() >> 8)} +
           std::string{text};
}

std::string integerBytes(int16_t value) {
    // Going through unsigned keeps the sign out of the shift: -2 becomes 0xFFFE, stored as FE FF.
    const auto bits = static_cast<uint16_t>(value);
    return std::string{static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

}  // namespace

std::string savedGameBytes(const SavedValues& values, std::string_view identification) {
    std::string file;
    putBytes(file, 1, textBytes(identification));
    putBytes(file, 2, textBytes(values.name1));
    putBytes(file, 3, textBytes(values.name2));
    std::size_t record = 4;
    for (const int16_t value :
         {values.hp1, values.hp2, values.ep1, values.ep2, values.column1, values.column2}) {
        putBytes(file, record++, integerBytes(value));
    }
    return file;
}

void writeSavedGame(const std::string& fileName, const SavedValues& values,
                    std::string_view identification) {
    std::string file = savedGameBytes(values, identification);
    file.resize(recordCount * recordLength, '\0');
    std::ofstream out(fileName, std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
}

}  // namespace zk
