#pragma once

#include <cstdint>

namespace zk {

// What the failed call was doing decides a few codes: a full disk while creating a file means
// no further file fits in the directory, while writing it means the data does not fit.
enum class FileStep : uint8_t { Open, Create, Write, Read, Other };

// The game's error code for a system error number.
int16_t fileErrorCode(int systemError, FileStep step);

// Throws RuntimeError with the code for systemError.
[[noreturn]] void raiseFileError(int systemError, FileStep step);

}  // namespace zk
