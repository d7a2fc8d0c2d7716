/*
 * Builds saved-game files from fixed-size records and turns both a text screen and a presented
 * image into strings of colour digits under the same "background" line, so that a test can compare
 * the two directly.
 */
#include "support/screen_fixture.h"

#include <array>
#include <fstream>

#include "support/screen_dump.h"

namespace zk {

namespace {

using Record = std::array<char, 128>;

// The length takes bytes 0 and 1, so `text` may have at most 126 characters; the rest of the
// record stays zero.
Record textRecord(std::string_view text) {
    Record record{};
    record[0] = static_cast<char>(text.size() & 0xFF);
    record[1] = static_cast<char>(text.size() >> 8);
    text.copy(record.data() + 2, text.size());
    return record;
}

Record integerRecord(int16_t value) {
    // Unsigned bits make the shift plain for negative values: -2 becomes 0xFFFE and is stored as
    // FE FF.
    const auto bits = static_cast<uint16_t>(value);
    Record record{};
    record[0] = static_cast<char>(bits & 0xFF);
    record[1] = static_cast<char>(bits >> 8);
    return record;
}

}  // namespace

void writeSavedGame(const std::string& fileName, const SavedValues& values,
                    std::string_view identification) {
    const std::array<Record, 9> records{
        textRecord(identification), textRecord(values.name1),      textRecord(values.name2),
        integerRecord(values.hp1),  integerRecord(values.hp2),     integerRecord(values.ep1),
        integerRecord(values.ep2),  integerRecord(values.column1), integerRecord(values.column2)};
    std::ofstream out(fileName, std::ios::binary);
    for (const Record& record : records) {
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
    }
}

std::string paint(std::string_view text, char digit, int background) {
    std::string colors = "\nbackground " + std::to_string(background);
    for (char ch : text) {
        // Line breaks stay so that the rows line up: "A B\n" with digit '1' gives "1.1\n".
        colors += ch == ' ' || ch == '\n' ? (ch == ' ' ? '.' : '\n') : digit;
    }
    return colors;
}

std::string colorDump(const PresentedImage& image) {
    return "\nbackground " + std::to_string(image.background) + joinRows(colorRowsOf(image));
}

}  // namespace zk
