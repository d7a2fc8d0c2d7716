#pragma once

// The reader thread: reads the terminal's bytes, decodes them and fills the key queue, and
// wakes the game's thread when something happened. Beside it, the kitty keyboard protocol,
// whose answer the reader brings: switched on only where the terminal answers its query, so
// that modifier keys alone end waits, releases are ignored and keypad digits follow Num Lock.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "console/key_queue.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/tty_modes.h"

namespace zk {

class KeyReader {
public:
    // Reads inputFd until it ends; a byte on wakeFd (-1: none) only wakes the waiters, so a
    // signal handler can reach the game's thread through it. The queue must outlive the reader.
    KeyReader(int inputFd, int wakeFd, KeyQueue& queue, bool utf8);
    ~KeyReader();
    KeyReader(const KeyReader&) = delete;
    KeyReader& operator=(const KeyReader&) = delete;

    // Blocks until done() holds or the time comes; done is tested on every wake-up.
    void waitUntil(const std::function<bool()>& done, std::chrono::steady_clock::time_point until);

    // True once the input has ended (end of file or an error on the terminal).
    bool inputClosed() const { return closed_.load(std::memory_order_acquire); }

    // What the terminal shows decides where keys go, from the moment it shows it: while the
    // game cannot be seen they are dropped; while a screen is scrolled into it, the keys that
    // scroll it are kept for the platform (takeScrollKeys) and never reach the game.
    void dropKeys(bool drop) { dropping_.store(drop, std::memory_order_release); }
    void divertScrollKeys(bool divert) { diverting_.store(divert, std::memory_order_release); }
    std::vector<Key> takeScrollKeys();
    bool scrollKeysWaiting() const { return divertedWaiting_.load(std::memory_order_acquire); }

    // The terminal's answers to the startup queries.
    int kittyFlags() const { return kittyFlags_.load(std::memory_order_acquire); }  // -1 none
    bool deviceAttributesSeen() const { return attributesSeen_.load(std::memory_order_acquire); }

    // Whether the terminal took the focus since the last take; focusGained only looks.
    bool focusGained() const { return focusIn_.load(std::memory_order_acquire); }
    bool takeFocusGained() { return focusIn_.exchange(false, std::memory_order_acq_rel); }

private:
    // What one wake-up of the reader thread ended with.
    enum class Turn : uint8_t { GoOn, Stopped, InputEnded };

    void run();
    Turn readOnce(std::vector<InputEvent>& events);
    Turn readInput(std::vector<InputEvent>& events);
    void drainWakeBytes();
    void deliver(const std::vector<InputEvent>& events);
    bool take(const InputEvent& event);  // false when the reader stops first
    bool divert(Key key);                // true when kept for the platform
    bool pushWhenRoom(Key key);
    void wakeWaiters();

    int inputFd_;
    int wakeFd_;
    int stopPipe_[2] = {-1, -1};
    KeyQueue& queue_;
    KeyDecoder decoder_;
    std::array<char, 4096> buffer_{};  // the reader thread's own
    std::atomic<bool> stopping_{false};
    std::atomic<bool> closed_{false};
    std::atomic<int> kittyFlags_{-1};
    std::atomic<bool> attributesSeen_{false};
    std::atomic<bool> focusIn_{false};
    std::atomic<bool> dropping_{false};
    std::atomic<bool> diverting_{false};
    std::atomic<bool> divertedWaiting_{false};
    std::vector<Key> diverted_;  // under mutex_
    std::mutex mutex_;
    std::condition_variable woken_;
    std::thread thread_;
};

// Asks the terminal, right after taking it, and pushes the protocol's flags when it answers.
// Never blocks for long: the device attributes request after the query ends the wait on
// every other terminal.
void negotiateKeyboardProtocol(PreparedTerminal& terminal, KeyReader& reader);

// An answer that comes after the wait gave up (a slow link, a loaded machine) still counts:
// the platform looks for one before every wait and present, on the game's thread, and pushes
// the flags then.
bool keyboardProtocolAnswered(const PreparedTerminal& terminal, const KeyReader& reader);
void pushKeyboardProtocolIfAnswered(PreparedTerminal& terminal, const KeyReader& reader);

}  // namespace zk
