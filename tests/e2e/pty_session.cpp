/*
 * Runs a program as the foreground job of a new pseudo-terminal and plays the terminal's part from
 * the calling process. The constructor forks a leader, which forks the program, reports its pid
 * through a pipe and later ends the way the program ended. Output comes in through readOnce alone,
 * which logs it, feeds the emulated screen and sends back answers to queries. There is no
 * background reader, so the screen moves on only while send, pump or one of the waits is running.
 * Once waitForExit has stored a status, the destructor kills nothing.
 */
#include "e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>

namespace zk::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Later sources win: the fixed defaults, then the variables passed through if they are set, then
// the caller's. The map keeps one entry for each name.
std::vector<std::string> childEnvironment(const SessionOptions& options) {
    std::map<std::string, std::string> env{{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}};
    for (const char* name : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            env[name] = value;
        }
    }
    for (const auto& [name, value] : options.environment) {
        if (value.empty()) {
            env.erase(name);
        } else {
            env[name] = value;
        }
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : env) {
        out.push_back(name + '=' + value);
    }
    return out;
}

}  // namespace

PtySession::PtySession(const std::string& program, const SessionOptions& options)
    : screen_(options.rows, options.columns),
      kittyKeyboard_(options.kittyKeyboard),
      terminalVersion_(options.terminalVersion) {
    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::vector<std::string> env = childEnvironment(options);
    // These pointers, like those in argv, point into the strings' own buffers, so the strings must
    // stay unchanged until execve.
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::string path = program;
    std::vector<std::string> arguments = options.arguments;
    std::vector<char*> argv{path.data()};
    for (std::string& a : arguments) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const std::string dir = options.workingDirectory;
    const bool ignoreHangup = options.ignoreHangup;

    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    // The program runs as a job in the terminal's foreground, under a session leader that
    // relays its end, as under a shell: so that SIGTSTP really stops it (the stop is dropped in
    // a process group without a parent outside it).
    int pidPipe[2];
    // The program is the leader's child, so this process learns its pid only through the pipe.
    if (pipe(pidPipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    leader_ = forkpty(&master_, nullptr, nullptr, &size);
    if (leader_ < 0) {
        throw std::runtime_error("forkpty failed");
    }
    if (leader_ == 0) {
        close(pidPipe[0]);
        signal(SIGHUP, SIG_IGN);  // the leader outlives a hang-up to report the program's end
        const pid_t job = fork();
        if (job == 0) {
            const rlimit noCore{0, 0};  // a crash signal in a test leaves no core file
            setrlimit(RLIMIT_CORE, &noCore);
            // The leader ignores SIGHUP, and an ignored signal stays ignored across fork and
            // execve, so the job has to set its own choice.
            signal(SIGHUP, ignoreHangup ? SIG_IGN : SIG_DFL);
            // Taking the foreground from a background process group raises SIGTTOU, which would
            // stop the job before it starts. The default is restored for the program afterwards.
            signal(SIGTTOU, SIG_IGN);
            setpgid(0, 0);
            tcsetpgrp(STDIN_FILENO, getpid());
            signal(SIGTTOU, SIG_DFL);
            if (!dir.empty() && chdir(dir.c_str()) != 0) {
                _exit(126);
            }
            execve(path.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        // Done in both parent and child, so the group exists whichever of them runs first.
        setpgid(job, job);
        [[maybe_unused]] const ssize_t n = write(pidPipe[1], &job, sizeof job);
        int status = 0;
        while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
        }
        // The leader dies of the same signal, so that waitForExit sees it as if it had waited for
        // the program itself. The default action comes first because SIGHUP is ignored here.
        if (WIFSIGNALED(status)) {
            signal(WTERMSIG(status), SIG_DFL);
            kill(getpid(), WTERMSIG(status));
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
    }
    // With this copy of the write end open, the read below could never see the end of the pipe.
    close(pidPipe[1]);
    if (read(pidPipe[0], &pid_, sizeof pid_) != sizeof pid_) {
        pid_ = -1;
    }
    close(pidPipe[0]);
    // Non-blocking, so that a full input queue gives EAGAIN in send and does not hang the test.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
    // A stored status means that the leader has been reaped, and its pid may by then belong to
    // another process.
    if (!status_) {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
        }
        kill(leader_, SIGKILL);
        int status = 0;
        waitpid(leader_, &status, 0);
    }
    if (master_ >= 0) {
        close(master_);
    }
}

// Reading while the queue is full avoids a deadlock in which the program waits for its output to
// be taken and the test waits for its input to be. Errors other than EINTR and EAGAIN end the call
// with the rest unsent.
void PtySession::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN) {
                readOnce(10);  // let the program read before more is written
                continue;
            }
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Returns true only if bytes were read, which is what lets waitForExit drain the terminal in a
// loop.
bool PtySession::readOnce(int timeoutMs) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) {
        return false;
    }
    char buffer[8192];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) {
        // On a closed terminal poll returns at once, so without the sleep the waiting loops would
        // spin.
        if (timeoutMs > 0) {
            usleep(static_cast<useconds_t>(timeoutMs) * 1000u);  // the program has closed it
        }
        return false;
    }
    const std::string_view chunk(buffer, static_cast<std::size_t>(n));
    if (kittyKeyboard_ && chunk.find("\x1b[?u") != std::string_view::npos) {
        send("\x1b[?0u");  // before the device attributes that libvterm answers
    }
    // The query may be written with its parameter left out or as 0.
    if (!terminalVersion_.empty() && (chunk.find("\x1b[>q") != std::string_view::npos ||
                                      chunk.find("\x1b[>0q") != std::string_view::npos)) {
        send("\x1bP>|" + terminalVersion_ + "\x1b\\");
    }
    output_.append(chunk);
    screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    const std::string replies = screen_.takeReplies();
    if (!replies.empty()) {
        send(replies);
    }
    return true;
}

void PtySession::pump(std::chrono::milliseconds duration) {
    const auto until = Clock::now() + duration;
    while (Clock::now() < until) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        // Less than a millisecond left is cut to 0, so at least 1 is used to keep poll from
        // returning at once over and over.
        readOnce(static_cast<int>(std::max<long>(1, left.count())));
    }
}

bool PtySession::waitFor(const std::function<bool(const VirtualTerminal&)>& done,
                         std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    // The condition is tested before the clock, so a screen that already matches succeeds even
    // with a timeout of zero.
    while (!done(screen_)) {
        if (Clock::now() >= until) {
            return false;
        }
        readOnce(20);
    }
    return true;
}

bool PtySession::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
    return waitFor(
        [&](const VirtualTerminal&) { return screenText().find(text) != std::string::npos; },
        timeout);
}

void PtySession::resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // The emulated screen changes first, so that what the program draws in answer to SIGWINCH
    // meets the new size.
    screen_.resize(rows, columns);
    ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH to the program
}

void PtySession::sendSignal(int sig) {
    kill(pid_, sig);
}

void PtySession::hangUp() {
    close(master_);
    // A descriptor of -1 keeps the destructor from closing it twice, and poll skips negative
    // descriptors, so waitForExit still works after a hang-up.
    master_ = -1;
}

bool PtySession::stopped() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The program's name stands in brackets and may itself contain a bracket, so the last one is
    // taken. In "12 (game) T 11" the state is two characters after it. An unreadable file gives an
    // empty line and false.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() &&
           (line[close + 2] == 'T' || line[close + 2] == 't');
}

std::optional<int> PtySession::waitForExit(std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    while (!status_) {
        int status = 0;
        if (waitpid(leader_, &status, WNOHANG) == leader_) {
            // Exit status 2 gives 2, and an end by SIGKILL gives -9.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            break;
        }
        if (Clock::now() >= until) {
            return std::nullopt;
        }
        // Reading goes on during the wait, because a program blocked on a full terminal would
        // never exit.
        readOnce(20);
    }
    while (readOnce(0)) {  // what it wrote last
    }
    return status_;
}

termios PtySession::terminalModes() const {
    termios modes{};
    tcgetattr(master_, &modes);
    return modes;
}

std::string PtySession::screenText() const {
    std::string out;
    for (int r = 0; r < screen_.rows(); ++r) {
        out += screen_.rowText(r) + '\n';
    }
    return out;
}

}  // namespace zk::e2e
