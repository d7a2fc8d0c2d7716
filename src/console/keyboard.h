#pragma once

// The keyboard: the key texts the game reads, the wait for a key behind waitKey and the line
// editor, and the sleep that a key ends.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_queue.h"

namespace zk {

// A key text held in place: empty, one character, or character 0 and a scan code. pollKey
// returns it, so the empty polls of an action frame build nothing.
struct KeyText {
    std::array<char, 2> chars{};
    uint8_t length = 0;

    bool empty() const { return length == 0; }
    // Seen as text only while it lives, so no view outlives its key.
    std::string_view view() const& { return {chars.data(), length}; }
    std::string_view view() const&& = delete;
    operator std::string_view() const& { return view(); }
    operator std::string_view() const&& = delete;

    friend bool operator==(const KeyText& key, std::string_view text) { return key.view() == text; }
};

// pollKey's work once there is any: a page to present, an observer or a queued key.
KeyText pollKeyFully(Console& console);

// True while pollKey can find nothing but a key: no page to present, no observer. Only a
// poll that finds something, or what is done with its key, can change that.
inline bool pollSeesOnlyKeys(const Console& console) {
    return !console.pageChanged && console.pollObserver == nullptr;
}

// True when pollKey has nothing to do but return the empty text; this case stays inline and
// builds nothing.
inline bool pollFindsNothing(const Console& console) {
    return pollSeesOnlyKeys(console) && console.keys.empty();
}

inline KeyText pollKey(Console& console) {
    if (pollFindsNothing(console)) {
        return {};
    }
    return pollKeyFully(console);
}

std::string waitKey(Console& console);
// Ends early only at a key-down of a seat that may type anything here (endsKeyDownWaits).
void sleepSeconds(Console& console, int32_t n);

// Takes the next key out of the queue, unrecognised ones included; while the queue is empty
// it presents page 0 and waits for a key to go down. Keys the gate refuses are dropped.
Key nextKey(Console& console);

// The one place keys leave the queue for the game: the first key the gate admits, dropping
// those before it that it refuses; nothing when the queue holds no such key.
std::optional<Key> takeKey(Console& console);

// Sets who may type for as long as it lives, and gives the place that opened it its own
// gate back: the pause menu's ends with the menu, and the bout's holds again.
class KeyGateScope {
public:
    KeyGateScope(Console& console, const KeyGate& gate) : console_(console), outer_(console.gate) {
        console.gate = gate;
    }
    ~KeyGateScope() { console_.gate = outer_; }
    KeyGateScope(const KeyGateScope&) = delete;
    KeyGateScope& operator=(const KeyGateScope&) = delete;

private:
    Console& console_;
    KeyGate outer_;
};

}  // namespace zk
