#pragma once

// The one wait for a key behind waitKey and the line editor.

#include "console/console.h"
#include "console/key_queue.h"

namespace zk {

// Takes the next key out of the queue, unrecognised ones included; while the queue is empty
// it presents page 0 and waits for a key to go down.
Key nextKey(Console& console);

}  // namespace zk
