#include "console/keyboard.h"

#include "console/console.h"
#include "console/key_codes.h"
#include "console/timer_ticks.h"

namespace zk {

KeyText pollKeyFully(Console& console) {
    presentIfChanged(console);
    if (console.pollObserver != nullptr) {
        console.pollObserver->beforePoll();
    }
    const std::optional<Key> taken = takeKey(console);
    if (!taken) {
        return {};
    }
    const Key key = *taken;
    if (key.code != 0) {
        return KeyText{{static_cast<char>(key.code), '\0'}, 1};
    }
    if (!isRecognisedScan(key.scan)) {
        return {};
    }
    return KeyText{{'\0', static_cast<char>(key.scan)}, 2};
}

std::optional<Key> takeKey(Console& console) {
    while (const std::optional<Key> key = console.keys.pop()) {
        if (admits(console.gate, *key)) {
            return key;
        }
    }
    return std::nullopt;
}

Key nextKey(Console& console) {
    ++console.keyWaits;
    for (;;) {
        presentIfChanged(console);
        // The count is read before the queue is looked at, so a key pushed in between still
        // ends the wait.
        const uint64_t seen = console.keys.keyDowns();
        if (const std::optional<Key> key = takeKey(console)) {
            return *key;
        }
        console.platform.waitForEvent(seen, noDeadline);
    }
}

std::string waitKey(Console& console) {
    for (;;) {
        const Key key = nextKey(console);
        if (isRecognised(key)) {
            // A key without a character code gives character 0 alone.
            return std::string(1, static_cast<char>(key.code));
        }
    }
}

void sleepSeconds(Console& console, int32_t n) {
    // Only a key going down from now on ends the sleep, not one already queued; it stays
    // queued for the next reader. Counted before what the sleep shows is presented, so a key
    // pressed as soon as it shows still ends it.
    const KeyQueue& keys = console.keys;
    const uint64_t start = countedKeyDowns(console.gate, keys);
    ++console.keyWaits;
    presentIfChanged(console);
    Platform& platform = console.platform;
    const uint64_t deadline = (n >= 1 && n <= 131071)
                                  ? platform.ticks() + ticksInSeconds(static_cast<uint64_t>(n))
                                  : noDeadline;
    for (;;) {
        // Every key-down wakes the platform's wait; one of a seat that may not type here
        // only starts the wait again.
        const uint64_t seen = keys.keyDowns();
        if (countedKeyDowns(console.gate, keys) != start || platform.ticks() >= deadline) {
            return;
        }
        platform.waitForEvent(seen, deadline);
    }
}

}  // namespace zk
