#include "platform/terminal/recording_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace zk {

namespace {

// The reason for a queue the file did not empty fast enough.
constexpr int slowReason = -1;
// How long finish() waits for a reader that has stopped reading, in polls of pollMs.
constexpr int pollMs = 50;
constexpr int patientPolls = 40;

bool isPipe(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode);
}

// What a pipe takes whole now, all of length when it is not one: its reader cannot be asked
// to give a torn event back.
// The longest run of whole events from bytes within limit bytes, or 0 when the first event
// alone is longer.
std::size_t wholeEventsWithin(const char* bytes, std::size_t limit) {
    for (std::size_t i = limit; i > 0; --i) {
        if (bytes[i - 1] == '\n') {
            return i;
        }
    }
    return 0;
}

std::size_t wholeFit(int fd, bool pipe, const char* bytes, std::size_t length) {
    if (pipe && length > PIPE_BUF) {
        // Only a write of at most PIPE_BUF bytes to a pipe is all or nothing: a longer one
        // may stop at any page the pipe has filled, whatever room FIONREAD suggests, and a
        // reader that then stops reading would keep a torn event.
        const std::size_t atomic = wholeEventsWithin(bytes, PIPE_BUF);
        length = atomic > 0 ? atomic : length;
    }
    int unread = 0;
    const int size = pipe ? ::fcntl(fd, F_GETPIPE_SZ) : -1;
    if (size <= 0 || ::ioctl(fd, FIONREAD, &unread) != 0) {
        return length;
    }
    const auto room = static_cast<std::size_t>(std::max(size - unread, 0));
    if (room >= length) {
        return length;
    }
    if (const std::size_t fit = wholeEventsWithin(bytes, room); fit > 0) {
        return fit;
    }
    // No whole event fits: wait for room, unless one event is larger than the whole pipe.
    return length > static_cast<std::size_t>(size) && unread == 0 ? length : 0;
}

void wake(int eventFd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(eventFd, &one, sizeof one);
}

}  // namespace

RecordingWriter::RecordingWriter(int fd, std::size_t capacity)
    : fd_(fd),
      wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      pipe_(isPipe(fd)),
      capacity_(capacity),
      ring_(new char[capacity]) {
    // The thread takes no signal: the game's handlers run on the game's threads, and a write
    // to a pipe nobody reads any more fails with EPIPE instead of ending the program.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    thread_ = std::thread([this] { writeQueued(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

RecordingWriter::~RecordingWriter() {
    finish();
    ::close(wake_);
    ::close(fd_);
}

bool RecordingWriter::begin() {
    building_ = committed_.load(std::memory_order_relaxed);
    return stopReason_.load(std::memory_order_acquire) == 0;
}

bool RecordingWriter::add(const char* bytes, std::size_t length) {
    const std::uint64_t written = written_.load(std::memory_order_acquire);
    if (building_ + length - written > capacity_) {
        stop(slowReason);
        return false;
    }
    for (std::size_t done = 0; done < length;) {
        const std::size_t at = static_cast<std::size_t>((building_ + done) % capacity_);
        const std::size_t piece = std::min(length - done, capacity_ - at);
        std::memcpy(ring_.get() + at, bytes + done, piece);
        done += piece;
    }
    building_ += length;
    return true;
}

void RecordingWriter::commit() {
    committed_.store(building_, std::memory_order_release);
    wake(wake_);
}

void RecordingWriter::stop(int reason) {
    int none = 0;
    stopReason_.compare_exchange_strong(none, reason);
}

// Writes some of what is committed; false when nothing more can be written now.
bool RecordingWriter::drainOnce(bool closing) {
    const std::uint64_t written = written_.load(std::memory_order_relaxed);
    const std::uint64_t committed = committed_.load(std::memory_order_acquire);
    if (written == committed) {
        return false;
    }
    const std::size_t at = static_cast<std::size_t>(written % capacity_);
    const std::size_t length = wholeFit(
        fd_, pipe_, ring_.get() + at,
        static_cast<std::size_t>(std::min<std::uint64_t>(committed - written, capacity_ - at)));
    const ssize_t n = length == 0 ? (errno = EAGAIN, -1) : ::write(fd_, ring_.get() + at, length);
    if (n < 0 && errno == EINTR) {
        return true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd ready[2] = {{fd_, POLLOUT, 0}, {wake_, POLLIN, 0}};
        if (::poll(ready, closing ? 1 : 2, pollMs) == 0 && closing) {
            return false;  // the reader took nothing for a whole poll
        }
        return true;
    }
    if (n <= 0) {
        stop(n < 0 ? errno : EIO);
        cutToLastWholeEvent();
        return false;
    }
    const char* start = ring_.get() + at;
    for (std::size_t i = static_cast<std::size_t>(n); i > 0; --i) {
        if (start[i - 1] == '\n') {
            lastWholeEnd_ = written + i;
            break;
        }
    }
    written_.store(written + static_cast<std::uint64_t>(n), std::memory_order_release);
    return true;
}

// A write that failed part way through an event leaves it torn in a file; a file can lose
// it again (a pipe's reader has seen it already).
void RecordingWriter::cutToLastWholeEvent() {
    struct stat status {};
    if (::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode)) {
        [[maybe_unused]] const int cut = ::ftruncate(fd_, static_cast<off_t>(lastWholeEnd_));
    }
}

void RecordingWriter::writeQueued() {
    int idlePolls = 0;
    for (;;) {
        const bool closing = closing_.load(std::memory_order_acquire);
        if (stopReason_.load() > 0) {
            return;  // a write failed: nothing after it would replay
        }
        if (drainOnce(closing)) {
            idlePolls = 0;
            continue;
        }
        const bool empty = written_.load() == committed_.load(std::memory_order_acquire);
        if (closing && (empty || ++idlePolls >= patientPolls)) {
            if (!empty) {
                stop(slowReason);
            }
            return;
        }
        if (empty) {
            pollfd woken{wake_, POLLIN, 0};
            ::poll(&woken, 1, pollMs);
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
        }
    }
}

std::string RecordingWriter::finish() {
    if (!finished_) {
        finished_ = true;
        closing_.store(true, std::memory_order_release);
        wake(wake_);
        thread_.join();
    }
    const int reason = stopReason_.load();
    if (reason == 0) {
        return {};
    }
    if (reason == slowReason) {
        return "the file or the program reading it did not keep up with the game";
    }
    return std::strerror(reason);
}

}  // namespace zk
