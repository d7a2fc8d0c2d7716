#pragma once

// Saved games' bytes made by the tests themselves, for every suite that puts a saved game in
// front of the game or checks one it wrote (the end-to-end ones included): nine 128-byte
// records, a text as its length (two bytes, little-endian) and its characters, an integer as
// two little-endian bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace zk {

// The values of a saved game, in the order of its records 2 to 9.
struct SavedValues {
    std::string name1;
    std::string name2;
    int16_t hp1 = 300;
    int16_t hp2 = 300;
    int16_t ep1 = 100;
    int16_t ep2 = 100;
    int16_t column1 = 5;
    int16_t column2 = 30;
};

// The file as the game saves it under a new name: each value at the start of its record, the
// rest of a record zero, and nothing after the last value.
std::string savedGameBytes(const SavedValues& values,
                           std::string_view identification = "ZK2011FILE");

// Writes `fileName` in the current directory: the records above, each of them whole.
void writeSavedGame(const std::string& fileName, const SavedValues& values,
                    std::string_view identification = "ZK2011FILE");

}  // namespace zk
