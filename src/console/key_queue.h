#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

namespace zk {

// Who pressed a key. Keyboard: this machine's keyboard (and a page's touch pads and
// gamepads); Guest: a network guest, its key written by the host's page; Computer: the
// computer player. Each screen says which seat may type what there (console/key_gate.h).
enum class KeySeat : uint8_t { Keyboard, Guest, Computer };

inline constexpr std::size_t keySeatCount = 3;

// One key press as the platform delivers it: a character code, or (code 0) a PC scan code.
struct Key {
    uint8_t code = 0;
    uint8_t scan = 0;
    KeySeat seat = KeySeat::Keyboard;
};

// A ring with one consumer, the game's thread, and producers that take turns: the platform's
// reader thread, and a computer player pushing from the game's own thread. The empty test
// is one acquire load, so an action frame can look at it before and after every wait on the
// platform for a key; only the rare push takes the producers' lock.
struct KeyQueue {
    static constexpr std::size_t capacity = 4096;

    // Producer side. Returns false (and counts no key-down) when the ring is full.
    bool push(Key key) {
        const std::lock_guard<std::mutex> producing(producers_);
        const uint64_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) >= capacity) {
            return false;
        }
        ring_[tail % capacity] = key;
        tail_.store(tail + 1, std::memory_order_release);
        countKeyDown(key.seat);
        return true;
    }

    // Producer side: a key went down that puts nothing in the queue (Shift, Ctrl, Alt alone).
    void noteKeyDown(KeySeat seat = KeySeat::Keyboard) { countKeyDown(seat); }

    // Consumer side.
    bool empty() const { return tail_.load(std::memory_order_acquire) == readIndex_; }

    std::optional<Key> pop() {
        if (empty()) {
            return std::nullopt;
        }
        const Key key = ring_[readIndex_ % capacity];
        ++readIndex_;
        head_.store(readIndex_, std::memory_order_release);
        return key;
    }

    // Every key press so far, modifier keys included; waits compare it before and after.
    uint64_t keyDowns() const { return keyDowns_.load(std::memory_order_acquire); }

    // The key presses of one seat so far, so that a wait can leave out those of a seat that
    // may not type where it waits. Counted before keyDowns(), so a wait that read keyDowns()
    // first never misses one.
    uint64_t keyDownsOf(KeySeat seat) const {
        return seatDowns_[static_cast<std::size_t>(seat)].load(std::memory_order_acquire);
    }

private:
    void countKeyDown(KeySeat seat) {
        seatDowns_[static_cast<std::size_t>(seat)].fetch_add(1, std::memory_order_acq_rel);
        keyDowns_.fetch_add(1, std::memory_order_acq_rel);
    }

    std::mutex producers_;
    std::array<Key, capacity> ring_{};
    std::atomic<uint64_t> tail_{0};
    std::atomic<uint64_t> head_{0};
    uint64_t readIndex_ = 0;  // the consumer's own copy of head_
    std::atomic<uint64_t> keyDowns_{0};
    std::array<std::atomic<uint64_t>, keySeatCount> seatDowns_{};
};

}  // namespace zk
