#pragma once

// The bytes of a recording on their way to its file: a queue the game fills without ever
// waiting, and a thread of its own that empties it into the file. Only whole events are
// handed to the thread, so when the queue is full (the file or the program reading it does
// not keep up) or a write fails (a full disk), the recording stops at the last whole event.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace zk {

class RecordingWriter {
public:
    // Takes the descriptor (opened non-blocking) and starts the thread.
    RecordingWriter(int fd, std::size_t capacity);
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // One event, built piece by piece by one caller at a time; async-signal-safe, never waits.
    // begin() is false once the recording has stopped; add() false when the event does not
    // fit, which stops it; commit() hands the whole event to the thread.
    bool begin();
    bool add(const char* bytes, std::size_t length);
    void commit();

    // Writes what is queued, giving a reader that does not read a little while, and ends the
    // thread. Why the recording stopped early, or empty when it is whole.
    std::string finish();

private:
    void writeQueued();
    void stop(int reason);
    bool drainOnce(bool closing);
    void cutToLastWholeEvent();

    int fd_;
    int wake_;  // an eventfd: the game's commits and finish() wake the thread
    bool pipe_;
    std::size_t capacity_;
    std::unique_ptr<char[]> ring_;
    std::atomic<std::uint64_t> committed_{0};  // bytes handed over, counted from the start
    std::atomic<std::uint64_t> written_{0};    // bytes written to the file
    std::uint64_t building_ = 0;               // the end of the event being built
    std::uint64_t lastWholeEnd_ = 0;           // written bytes up to the last newline
    std::atomic<int> stopReason_{0};           // 0, slowReason, or the error of a write
    std::atomic<bool> closing_{false};
    std::thread thread_;
    bool finished_ = false;
};

}  // namespace zk
