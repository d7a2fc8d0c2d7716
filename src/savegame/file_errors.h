#pragma once

#include <cstdint>

namespace zk {

// The error codes saved games raise, as the error screen shows them.
namespace fileCode {
inline constexpr int16_t outOfMemory = 7;
inline constexpr int16_t badRecordLength = 59;
inline constexpr int16_t diskFull = 61;
inline constexpr int16_t badFileName = 64;
inline constexpr int16_t tooManyFiles = 67;
inline constexpr int16_t lockConflict = 70;
inline constexpr int16_t accessError = 75;
inline constexpr int16_t pathNotFound = 76;
}  // namespace fileCode

// What the failed call was doing decides a few codes: a full disk while creating a file means
// no further file fits in the directory, while writing it means the data does not fit.
enum class FileStep : uint8_t { Open, Create, Write, Read, Other };

// The game's error code for a system error number.
int16_t fileErrorCode(int systemError, FileStep step);

// Throws RuntimeError with the code for systemError.
[[noreturn]] void raiseFileError(int systemError, FileStep step);

}  // namespace zk
