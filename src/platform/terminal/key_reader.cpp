/*
 * Runs a thread that polls the stop pipe, the terminal and the wake descriptor, and decodes what
 * arrives into events. Keys go to the queue or, while scrolling is diverted, to a list under the
 * mutex; answers and focus changes go to atomic flags. After each batch the thread wakes whoever
 * sleeps in waitUntil, which then tests its condition again. The protocol functions at the end use
 * that wait to learn whether the terminal answered, and push the flags once.
 */
#include "platform/terminal/key_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/terminal/escape_sequences.h"
#include "platform/terminal/scroll_view.h"
#include "platform/terminal/terminal_signals.h"

namespace zk {

namespace {

constexpr auto queryTimeout = std::chrono::milliseconds(200);

// A steady clock never runs backwards, so the age of a pending sequence cannot turn negative when
// the system time is set.
uint64_t nowMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

}  // namespace

KeyReader::KeyReader(int inputFd, int wakeFd, KeyQueue& queue, bool utf8)
    : inputFd_(inputFd), wakeFd_(wakeFd), queue_(queue) {
    decoder_.utf8 = utf8;
    if (pipe2(stopPipe_, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe");
    }
    const EndSignalsHeld held;  // the game's thread gives the terminal back, not this one
    thread_ = std::thread([this] { run(); });
}

KeyReader::~KeyReader() {
    // Both signals are needed: the flag ends the retry loop in pushWhenRoom, the byte ends a poll
    // that may have no timeout. The pipe is closed only after the join, because the thread polls
    // it until then.
    stopping_.store(true, std::memory_order_release);
    const char stop = 's';
    while (write(stopPipe_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
    close(stopPipe_[0]);
    close(stopPipe_[1]);
}

void KeyReader::waitUntil(const std::function<bool()>& done,
                          std::chrono::steady_clock::time_point until) {
    // done runs with mutex_ held, so it must not call takeScrollKeys, which locks the same mutex.
    std::unique_lock lock(mutex_);
    woken_.wait_until(lock, until, done);
}

void KeyReader::wakeWaiters() {
    // Taking the lock orders this wake-up after a waiter's test of its condition.
    { std::lock_guard lock(mutex_); }
    woken_.notify_all();
}

bool KeyReader::pushWhenRoom(Key key) {
    // A full ring waits for the game to read rather than losing a key.
    while (!queue_.push(key)) {
        // Tested only after a failed push, so a key that fits is still queued during shutdown.
        // Without this test, a full queue that nobody reads would hang the destructor's join.
        if (stopping_.load(std::memory_order_acquire)) {
            return false;
        }
        wakeWaiters();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool KeyReader::divert(Key key) {
    if (!diverting_.load(std::memory_order_acquire) || !isScrollKey(key)) {
        return false;
    }
    // The list and its flag change under one lock, here and in takeScrollKeys, so a cleared flag
    // cannot hide a key just added.
    const std::lock_guard lock(mutex_);
    diverted_.push_back(key);
    divertedWaiting_.store(true, std::memory_order_release);
    return true;
}

std::vector<Key> KeyReader::takeScrollKeys() {
    const std::lock_guard lock(mutex_);
    divertedWaiting_.store(false, std::memory_order_release);
    return std::exchange(diverted_, {});
}

bool KeyReader::take(const InputEvent& event) {
    const bool dropped = dropping_.load(std::memory_order_acquire);
    switch (event.kind) {
        case InputEvent::Kind::Key:
            // A dropped key counts as handled and is neither diverted nor queued. The query
            // answers and focus events below are recorded even while keys are dropped.
            return dropped || divert(event.key) || pushWhenRoom(event.key);
        case InputEvent::Kind::KeyDown:
            if (!dropped) {
                queue_.noteKeyDown();
            }
            break;
        case InputEvent::Kind::KittyFlags:
            kittyFlags_.store(event.value, std::memory_order_release);
            break;
        case InputEvent::Kind::DeviceAttributes:
            attributesSeen_.store(true, std::memory_order_release);
            break;
        case InputEvent::Kind::FocusIn:
            focusIn_.store(true, std::memory_order_release);
            break;
    }
    return true;
}

void KeyReader::deliver(const std::vector<InputEvent>& events) {
    for (const InputEvent& event : events) {
        // A false result means the reader is stopping, so the rest of the batch is given up.
        if (!take(event)) {
            return;
        }
    }
    if (!events.empty()) {
        wakeWaiters();
    }
}

void KeyReader::drainWakeBytes() {
    std::array<char, 64> drained{};
    // Reads until nothing is left, which needs a non-blocking wakeFd_; a blocking one would hold
    // the thread here. Many wake bytes thus end in a single wake-up.
    while (read(wakeFd_, drained.data(), drained.size()) > 0) {
    }
    wakeWaiters();
}

KeyReader::Turn KeyReader::readInput(std::vector<InputEvent>& events) {
    const ssize_t n = read(inputFd_, buffer_.data(), buffer_.size());
    if (n > 0) {
        decodeKeys(decoder_, std::string_view(buffer_.data(), static_cast<std::size_t>(n)), nowMs(),
                   events);
        return Turn::GoOn;
    }
    // Only these two errors are retried; end of file and any other error end the input. The
    // timeout added below makes even a fresh sequence old enough: pending since 1000 and read at
    // 1005, it is judged at 1035.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return Turn::GoOn;
    }
    // The input has ended: a sequence left half-read is given as the keys it holds.
    expireKeys(decoder_, nowMs() + escapeTimeoutMs, events);
    return Turn::InputEnded;
}

KeyReader::Turn KeyReader::readOnce(std::vector<InputEvent>& events) {
    std::array<pollfd, 3> fds{
        {{stopPipe_[0], POLLIN, 0}, {inputFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}}};
    // wakeFd_ stands last so that a count of 2 leaves it out.
    const nfds_t count = wakeFd_ >= 0 ? 3 : 2;
    // With nothing pending the timeout is -1 and poll sleeps until a descriptor is ready;
    // otherwise it returns in time to expire a lone ESC.
    if (poll(fds.data(), count, pendingTimeoutMs(decoder_, nowMs())) < 0) {
        return errno == EINTR ? Turn::GoOn : Turn::InputEnded;
    }
    // Stopping comes first: input that is ready at the same moment stays unread.
    if (fds[0].revents != 0) {
        return Turn::Stopped;
    }
    events.clear();
    if (count == 3 && (fds[2].revents & POLLIN) != 0) {
        drainWakeBytes();
    }
    Turn turn = Turn::GoOn;
    // Any event counts, not just POLLIN, since a hang-up or error must reach read to be recognised
    // as the end of the input.
    if (fds[1].revents != 0) {
        turn = readInput(events);
    } else {
        expireKeys(decoder_, nowMs(), events);  // a lone ESC becomes a key once its time is up
    }
    // Delivered even when the input has ended, so the last keys are queued before run sets
    // closed_.
    deliver(events);
    return turn;
}

void KeyReader::run() {
    std::vector<InputEvent> events;
    Turn turn = Turn::GoOn;
    while (turn == Turn::GoOn && !stopping_.load(std::memory_order_acquire)) {
        turn = readOnce(events);
    }
    // Stopped by the destructor: the input did not end, and no one waits any more.
    if (turn != Turn::Stopped) {
        closed_.store(true, std::memory_order_release);
        wakeWaiters();
    }
}

void negotiateKeyboardProtocol(PreparedTerminal& terminal, KeyReader& reader) {
    writeAll(terminal, keyboardProtocolQuery);
    reader.waitUntil(
        [&] {
            // Any flags value from 0 up is an answer, since -1 stands for none. A terminal that
            // stays silent costs at most about queryTimeout.
            return reader.kittyFlags() >= 0 || reader.deviceAttributesSeen() ||
                   reader.inputClosed();
        },
        std::chrono::steady_clock::now() + queryTimeout);
    pushKeyboardProtocolIfAnswered(terminal, reader);
}

bool keyboardProtocolAnswered(const PreparedTerminal& terminal, const KeyReader& reader) {
    return reader.kittyFlags() >= 0 && !terminal.kittyPushed.load() &&
           terminal.state.load() == Taken;
}

void pushKeyboardProtocolIfAnswered(PreparedTerminal& terminal, const KeyReader& reader) {
    if (keyboardProtocolAnswered(terminal, reader)) {
        // Marked before the bytes are written; from then on keyboardProtocolAnswered is false, so
        // repeated calls do not push again.
        terminal.kittyPushed.store(true);
        writeAll(terminal, keyboardProtocolPush);
    }
}

}  // namespace zk
