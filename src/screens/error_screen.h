#pragma once

#include <cstdint>

#include "console/console.h"

namespace zk {

// The one answer to a failure: shows its code and waits for one key. Called only by the
// program's failure handler, which ends the program when it returns.
void showErrorScreen(Console& console, int16_t errorCode);

}  // namespace zk
