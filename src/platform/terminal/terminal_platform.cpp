#include "platform/terminal/terminal_platform.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>

#include "console/errors.h"
#include "console/timer_ticks.h"
#include "platform/terminal/key_reader.h"
#include "platform/terminal/system_clock.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/tty_modes.h"

namespace zk {

namespace {

// The kernel's struct sched_attr, first version (the C library has no wrapper for it).
struct SchedAttributes {
    uint32_t size = sizeof(SchedAttributes);
    uint32_t policy = SCHED_OTHER;
    uint64_t flags = 0;
    int32_t nice = 0;
    uint32_t priority = 0;
    uint64_t runtime = 0;  // for an ordinary thread: the slice it asks for
    uint64_t deadline = 0;
    uint64_t period = 0;
};

// The shortest slice the kernel grants.
constexpr uint64_t sliceNanos = 100'000;

// Asks the scheduler for a short time slice for the calling thread and the threads it starts
// from now on, so that on a busy processor they run soon after they wake instead of after the
// slice of the task before them. The game's thread sleeps through almost all of a bout and
// runs for microseconds at each key, frame end and delay end, so it needs no long slice.
// Linux 6.12 and later honour it; where it is not known, nothing changes.
void askForShortTimeSlice() {
    if (sched_getscheduler(0) != SCHED_OTHER) {
        return;  // a policy chosen by whoever started the game is kept
    }
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (errno != 0) {
        return;
    }
    SchedAttributes attributes;
    attributes.nice = nice;
    attributes.runtime = sliceNanos;
    // Refused or not known: the default slice stays.
    static_cast<void>(syscall(SYS_sched_setattr, 0, &attributes, 0));
}

// The platform put together: the tty's modes, the signal handlers, the key reader with the
// keyboard protocol, the display, and the clock.
class RealTerminal final : public TerminalPlatform {
public:
    RealTerminal(const termios& saved, TerminalTraits traits, const TerminalOptions& options)
        : display_(prepared_, traits) {
        prepared_.recorder = options.recorder;
        prepared_.saved = saved;
        prepared_.raw = rawModes(saved);
        if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
            wakePipe_[0] = wakePipe_[1] = -1;
        }
        prepared_.wakeWrite = wakePipe_[1];

        // Before the reader thread starts, so it has the short slice too: both wake for keys.
        askForShortTimeSlice();
        handlers_ = installSignalHandlers(prepared_);
        take(prepared_);
        try {
            reader_.emplace(prepared_.inFd, wakePipe_[0], queue_, traits.utf8);
        } catch (...) {
            // No destructor runs for a half-made platform: give everything back here.
            shutDown();
            throw;
        }
        display_.onShowing([this](bool notice, bool scrolled) {
            if (!reader_) {
                return;
            }
            reader_->dropKeys(notice);
            reader_->divertScrollKeys(scrolled);
        });
        negotiateKeyboardProtocol(prepared_, *reader_);
    }

    ~RealTerminal() override { shutDown(); }

    void restore() override { release(prepared_); }

    bool supportsMode(ScreenMode mode) override { return mode != ScreenMode::Startup; }

    void present(const DisplayImage& image) override {
        pushKeyboardProtocolIfAnswered(prepared_, *reader_);
        repaintOnFocus();
        display_.present(image);
    }

    void bell() override {
        if (prepared_.state.load() == Taken) {
            writeAll(prepared_, "\a");
        }
    }

    KeyQueue& keyQueue() override { return queue_; }
    TimeOfDay timeOfDay() override { return readTimeOfDay(clock_); }
    uint64_t ticks() override { return readTicks(); }

    void waitForEvent(uint64_t seenKeyDowns, uint64_t deadlineTick) override {
        for (;;) {
            pushKeyboardProtocolIfAnswered(prepared_, *reader_);
            repaintOnFocus();
            scroll();
            if (queue_.keyDowns() != seenKeyDowns || unseen()) {
                return;
            }
            if (reader_->inputClosed()) {
                throw InputClosed{};
            }
            const uint64_t now = readTicks();
            if (now >= deadlineTick) {
                return;
            }
            reader_->waitUntil(
                [&] {
                    return queue_.keyDowns() != seenKeyDowns || reader_->inputClosed() ||
                           displayRequested() || reader_->focusGained() ||
                           reader_->scrollKeysWaiting() ||
                           keyboardProtocolAnswered(prepared_, *reader_);
                },
                wakeTime(now, deadlineTick));
        }
    }

    uint64_t monotonicNanos() override { return readMonotonicNanos(); }

    void waitForKeyUntil(uint64_t deadlineNanos) override {
        // The reader thread notifies the condition after every key it pushes.
        waitForNanos(deadlineNanos, [&] { return !queue_.empty(); });
    }

    // A resize ends a delay too, so that time stops at once when the game cannot be seen.
    void sleepUntil(uint64_t deadlineNanos) override {
        waitForNanos(deadlineNanos, [] { return false; });
    }

    // Once the input has ended, nothing can be pressed to be seen: the game runs on to the key
    // wait that says so.
    bool unseen() override {
        display_.serviceRequests();
        return display_.showsNotice() && !reader_->inputClosed();
    }

    // The reader drops keys from the moment the notice shows until the grid is back, painted
    // whole, since a resize forgets what the terminal showed.
    void waitWhileUnseen() override {
        while (unseen()) {
            repaintOnFocus();
            reader_->waitUntil(
                [&] {
                    return displayRequested() || reader_->inputClosed() || reader_->focusGained();
                },
                std::chrono::steady_clock::time_point::max());
        }
    }

private:
    // A screen scrolled into a short terminal takes its scroll keys here: they move the view
    // and never reach the game, which waits for any other key.
    void scroll() {
        for (const Key key : reader_->takeScrollKeys()) {
            display_.scrollBy(key);
        }
    }

    bool displayRequested() const { return prepared_.resized.load() || prepared_.repaint.load(); }

    // Waits until done() holds, the clock reaches the deadline or the game stops being seen.
    void waitForNanos(uint64_t deadlineNanos, const std::function<bool()>& done) {
        while (!done() && !unseen()) {
            const uint64_t now = readMonotonicNanos();
            if (now >= deadlineNanos) {
                return;
            }
            reader_->waitUntil(
                [&] { return done() || displayRequested(); },
                std::chrono::steady_clock::now() + std::chrono::nanoseconds(deadlineNanos - now));
        }
    }

    // A terminal that takes the focus may have drawn the screen on its own meanwhile: a
    // tmux client attaching draws what it holds before it knows the new terminal's colours.
    void repaintOnFocus() {
        if (reader_->takeFocusGained()) {
            prepared_.repaint.store(true);
        }
    }

    // Wake at the first millisecond of the deadline tick.
    static std::chrono::steady_clock::time_point wakeTime(uint64_t now, uint64_t deadlineTick) {
        if (deadlineTick == noDeadline) {
            return std::chrono::steady_clock::time_point::max();
        }
        const uint64_t ms =
            std::min<uint64_t>(millisecondsOfTicks(deadlineTick - now) + 1u, 24u * 3600u * 1000u);
        return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    }

    void shutDown() {
        restore();
        uninstallSignalHandlers(handlers_);
        reader_.reset();
        close(wakePipe_[0]);
        close(wakePipe_[1]);
    }

    PreparedTerminal prepared_;
    TerminalDisplay display_;  // after prepared_, which it draws on
    int wakePipe_[2] = {-1, -1};
    SavedHandlers handlers_;
    KeyQueue queue_;
    LocalTimeCache clock_;  // local-time conversion once a second keeps clock reads cheap
    std::optional<KeyReader> reader_;
};

}  // namespace

std::unique_ptr<TerminalPlatform> openTerminal(const TerminalOptions& options) {
    termios saved{};
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) {
        std::fputs("zarnkevot: standard input and output must be a terminal\n", stderr);
        return nullptr;
    }
    return std::make_unique<RealTerminal>(saved, detectTraits(), options);
}

}  // namespace zk
