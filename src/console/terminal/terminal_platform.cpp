#include "console/terminal/terminal_platform.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/errors.h"
#include "console/terminal/key_reader.h"
#include "console/terminal/renderer.h"
#include "console/terminal/system_clock.h"

namespace zk {

namespace {

constexpr std::string_view enterSequence = "\x1b[?1049h\x1b[?25l\x1b>";
constexpr std::string_view restoreSequence = "\x1b[?2026l\x1b[0m\x1b[?25h\x1b[?1049l";
// Disambiguate, event types, all keys as escapes, and the typed text (so that Shift+digit and
// other layouts type what their key caps say).
constexpr std::string_view kittyPush = "\x1b[>27u";
constexpr std::string_view kittyPop = "\x1b[<1u";
constexpr std::string_view kittyQuery = "\x1b[?u\x1b[c";
constexpr auto kittyQueryTimeout = std::chrono::milliseconds(200);

enum TerminalState : int { Released = 0, Taken = 1, Stopped = 2 };

// Everything a signal handler may touch: fixed while the platform lives, or atomic.
struct PreparedTerminal {
    int inFd = 0;
    int outFd = 1;
    termios saved{};
    termios raw{};
    int wakeWrite = -1;
    std::atomic<int> state{Released};
    std::atomic<bool> kittyPushed{false};
    std::atomic<bool> resized{false};
    std::atomic<bool> repaint{false};
};

// The one process-wide pointer: a signal handler has no other way to reach the terminal it
// must give back. It points at the open platform's prepared data and is null otherwise.
std::atomic<PreparedTerminal*> signalTarget{nullptr};

constexpr std::array<int, 4> endSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 5> crashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;  // the terminal is gone; nothing more can be shown
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Async-signal-safe: writes and tcsetattr only.
void giveBack(PreparedTerminal& t) {
    if (t.kittyPushed.load()) {
        writeAll(t.outFd, kittyPop);
    }
    writeAll(t.outFd, restoreSequence);
    tcsetattr(t.inFd, TCSAFLUSH, &t.saved);
}

void takeAgain(PreparedTerminal& t) {
    tcsetattr(t.inFd, TCSAFLUSH, &t.raw);
    writeAll(t.outFd, enterSequence);
    if (t.kittyPushed.load()) {
        writeAll(t.outFd, kittyPush);
    }
}

void wake(PreparedTerminal& t) {
    const char byte = 'w';
    [[maybe_unused]] const ssize_t n = write(t.wakeWrite, &byte, 1);
}

void onEndSignal(int sig) {
    if (PreparedTerminal* t = signalTarget.load()) {
        if (t->state.exchange(Released) != Released) {
            giveBack(*t);
        }
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

void onStopSignal(int) {
    const int savedErrno = errno;
    PreparedTerminal* t = signalTarget.load();
    int expected = Taken;
    if (t != nullptr && t->state.compare_exchange_strong(expected, Stopped)) {
        giveBack(*t);
    }
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);  // stops here until SIGCONT
    // An orphaned process group is not stopped at all: then take the terminal back at once.
    expected = Stopped;
    if (t != nullptr && t->state.compare_exchange_strong(expected, Taken)) {
        takeAgain(*t);
        t->repaint.store(true);
        wake(*t);
    }
    struct sigaction again {};
    again.sa_handler = onStopSignal;
    sigemptyset(&again.sa_mask);
    again.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &again, nullptr);
    errno = savedErrno;
}

void onContinue(int) {
    const int savedErrno = errno;
    if (PreparedTerminal* t = signalTarget.load()) {
        int expected = Stopped;
        if (t->state.compare_exchange_strong(expected, Taken)) {
            takeAgain(*t);
            t->repaint.store(true);
            wake(*t);
        } else if (expected == Taken) {
            // Stopped by someone else (SIGSTOP), or taken back already by the stop handler on
            // another thread: the modes may have been changed meanwhile, the screen with them.
            // The entering bytes are not sent twice: a second alternate-screen switch would
            // save the hidden cursor as the one to give back.
            tcsetattr(t->inFd, TCSANOW, &t->raw);  // keys typed before it stay to be read
            t->repaint.store(true);
            wake(*t);
        }
    }
    errno = savedErrno;
}

void onResize(int) {
    const int savedErrno = errno;
    if (PreparedTerminal* t = signalTarget.load()) {
        t->resized.store(true);
        wake(*t);
    }
    errno = savedErrno;
}

TerminalTraits detectTraits() {
    TerminalTraits traits;
    const char* noColor = std::getenv("NO_COLOR");
    const char* colorTerm = std::getenv("COLORTERM");
    const char* term = std::getenv("TERM");
    const std::string_view ct = colorTerm ? colorTerm : "";
    if (noColor != nullptr && noColor[0] != '\0') {
        traits.depth = ColorDepth::None;
    } else if (ct == "truecolor" || ct == "24bit") {
        traits.depth = ColorDepth::TrueColor;
    } else if (term != nullptr && std::string_view(term).find("256") != std::string_view::npos) {
        traits.depth = ColorDepth::Palette256;
    } else {
        traits.depth = ColorDepth::Ansi16;
    }
    // Only the character set is wanted from the locale: the program's own locale stays "C",
    // so nothing else (number formats) changes under the other subsystems.
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string previous = current ? current : "C";
    std::string codeset;
    if (std::setlocale(LC_ALL, "") != nullptr) {
        codeset = nl_langinfo(CODESET);
    }
    std::setlocale(LC_ALL, previous.c_str());
    std::transform(codeset.begin(), codeset.end(), codeset.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    traits.utf8 = codeset == "utf-8" || codeset == "utf8";
    return traits;
}

class RealTerminal final : public TerminalPlatform {
public:
    RealTerminal(const termios& saved, TerminalTraits traits) : traits_(traits) {
        prepared_.saved = saved;
        prepared_.raw = saved;
        termios& raw = prepared_.raw;
        raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                              ICRNL | IXON | IXOFF);
        raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;

        if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
            wakePipe_[0] = wakePipe_[1] = -1;
        }
        prepared_.wakeWrite = wakePipe_[1];
        readSize();

        // The handlers are in place before the terminal changes, so no signal finds it taken
        // without a way back.
        signalTarget.store(&prepared_);
        installHandlers();
        prepared_.state.store(Taken);
        tcsetattr(prepared_.inFd, TCSAFLUSH, &prepared_.raw);
        writeAll(prepared_.outFd, enterSequence);

        try {
            reader_.emplace(prepared_.inFd, wakePipe_[0], queue_, traits_.utf8);
        } catch (...) {
            // No destructor runs for a half-made platform: give everything back here.
            release();
            throw;
        }
        askForKittyProtocol();
    }

    ~RealTerminal() override { release(); }

    void restore() override {
        if (prepared_.state.exchange(Released) != Released) {
            giveBack(prepared_);
        }
    }

    bool supportsMode(ScreenMode mode) override { return mode != ScreenMode::Startup; }

    void present(const DisplayImage& image) override {
        lastCells_ = image.cells != nullptr ? *image.cells : std::vector<Cell>{};
        last_ = image;
        last_.cells = &lastCells_;
        serviceRequests();
        draw();
    }

    void bell() override {
        if (prepared_.state.load() == Taken) {
            writeAll(prepared_.outFd, "\a");
        }
    }

    KeyQueue& keyQueue() override { return queue_; }
    TimeOfDay timeOfDay() override { return readTimeOfDay(clock_); }
    uint64_t ticks() override { return readTicks(); }

    void waitForEvent(uint64_t seenKeyDowns, uint64_t deadlineTick) override {
        for (;;) {
            serviceRequests();
            if (queue_.keyDowns() != seenKeyDowns) {
                return;
            }
            if (reader_->inputClosed()) {
                throw InputClosed{};
            }
            const uint64_t now = readTicks();
            if (now >= deadlineTick) {
                return;
            }
            auto until = std::chrono::steady_clock::time_point::max();
            if (deadlineTick != noDeadline) {
                // A tick lasts 5000/91 ms; wake at the first millisecond of the deadline tick.
                const uint64_t ms = std::min<uint64_t>((deadlineTick - now) * 5000u / 91u + 1u,
                                                       24u * 3600u * 1000u);
                until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            }
            reader_->waitUntil(
                [&] {
                    return queue_.keyDowns() != seenKeyDowns || reader_->inputClosed() ||
                           prepared_.resized.load() || prepared_.repaint.load();
                },
                until);
        }
    }

private:
    void release() {
        restore();
        uninstallHandlers();
        signalTarget.store(nullptr);
        reader_.reset();
        close(wakePipe_[0]);
        close(wakePipe_[1]);
    }

    void readSize() {
        winsize ws{};
        if (ioctl(prepared_.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            columns_ = ws.ws_col;
            rows_ = ws.ws_row;
        } else {
            columns_ = 80;
            rows_ = 24;
        }
    }

    // Resizes and resumes noted by the signal handlers are acted on here, on the game's thread.
    void serviceRequests() {
        const bool resized = prepared_.resized.exchange(false);
        const bool repaint = prepared_.repaint.exchange(false);
        if (!resized && !repaint) {
            return;
        }
        if (resized) {
            readSize();
        }
        shown_ = ShownScreen{};
        draw();
    }

    void draw() {
        if (prepared_.state.load() != Taken || last_.cells == nullptr) {
            return;
        }
        const std::string bytes = renderFrame(shown_, last_, columns_, rows_, traits_);
        if (!bytes.empty()) {
            writeAll(prepared_.outFd, bytes);
        }
    }

    // Switches the keyboard protocol on only where the terminal answers its query; the device
    // attributes request after it ends the wait on every other terminal.
    void askForKittyProtocol() {
        writeAll(prepared_.outFd, kittyQuery);
        reader_->waitUntil(
            [&] {
                return reader_->kittyFlags() >= 0 || reader_->deviceAttributesSeen() ||
                       reader_->inputClosed();
            },
            std::chrono::steady_clock::now() + kittyQueryTimeout);
        if (reader_->kittyFlags() >= 0 && prepared_.state.load() == Taken) {
            prepared_.kittyPushed.store(true);
            writeAll(prepared_.outFd, kittyPush);
        }
    }

    void installHandlers() {
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        std::size_t i = 0;
        action.sa_handler = onEndSignal;
        action.sa_flags = SA_RESTART;
        for (const int sig : endSignals) {
            sigaction(sig, nullptr, &previous_[i]);
            // A signal ignored by whoever started the game (nohup, a background job) stays so.
            if (previous_[i++].sa_handler != SIG_IGN) {
                sigaction(sig, &action, nullptr);
            }
        }
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        for (const int sig : crashSignals) {
            sigaction(sig, &action, &previous_[i++]);
        }
        action.sa_flags = SA_RESTART;
        action.sa_handler = onStopSignal;
        sigaction(SIGTSTP, &action, &previous_[i++]);
        action.sa_handler = onContinue;
        sigaction(SIGCONT, &action, &previous_[i++]);
        action.sa_handler = onResize;
        sigaction(SIGWINCH, &action, &previous_[i++]);
    }

    void uninstallHandlers() {
        std::size_t i = 0;
        for (const int sig : endSignals) {
            sigaction(sig, &previous_[i++], nullptr);
        }
        for (const int sig : crashSignals) {
            sigaction(sig, &previous_[i++], nullptr);
        }
        for (const int sig : {SIGTSTP, SIGCONT, SIGWINCH}) {
            sigaction(sig, &previous_[i++], nullptr);
        }
    }

    PreparedTerminal prepared_;
    TerminalTraits traits_;
    int wakePipe_[2] = {-1, -1};
    std::array<struct sigaction, endSignals.size() + crashSignals.size() + 3> previous_{};
    KeyQueue queue_;
    LocalTimeCache clock_;  // local-time conversion once a second keeps clock reads cheap
    std::optional<KeyReader> reader_;
    int columns_ = 80;
    int rows_ = 24;
    ShownScreen shown_;
    DisplayImage last_;
    std::vector<Cell> lastCells_;
};

}  // namespace

std::unique_ptr<TerminalPlatform> openTerminal() {
    termios saved{};
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) {
        std::fputs("zarnkevot: standard input and output must be a terminal\n", stderr);
        return nullptr;
    }
    return std::make_unique<RealTerminal>(saved, detectTraits());
}

}  // namespace zk
