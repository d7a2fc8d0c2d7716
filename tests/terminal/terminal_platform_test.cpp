#include "platform/terminal/terminal_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define ZK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZK_SANITIZED 1
#endif
#endif

namespace zk {
namespace {

// The lowest descriptor limit under which exactly `free` descriptors are still unused.
rlim_t limitLeaving(int free) {
    int unused = 0;
    for (int fd = 0;; ++fd) {
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF && ++unused == free) {
            return static_cast<rlim_t>(fd + 1);
        }
    }
}

// In a child on a fresh pseudo-terminal: takes the terminal with room for only two more
// descriptors, so the key reader cannot be started. Exits 0 when the failure reached the caller
// and the terminal was given back (echo and line input on again, SIGTERM no longer caught).
[[noreturn]] void openWithTooFewDescriptors(const char* slaveName) {
    setsid();
    const int slave = open(slaveName, O_RDWR);
    if (slave < 0 || dup2(slave, STDIN_FILENO) < 0 || dup2(slave, STDOUT_FILENO) < 0) {
        _exit(2);
    }
    close(slave);
    const rlimit limit{limitLeaving(2), limitLeaving(2)};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        _exit(2);
    }
    bool failed = false;
    try {
        openTerminal();
    } catch (...) {
        failed = true;
    }
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    const bool givenBack = (modes.c_lflag & ECHO) != 0 && (modes.c_lflag & ICANON) != 0;
    struct sigaction term {};
    sigaction(SIGTERM, nullptr, &term);
    _exit(failed && givenBack && term.sa_handler == SIG_DFL ? 0 : 1);
}

TEST(TerminalPlatform, TerminalGivenBackWhenTheKeyReaderCannotStart) {
#ifdef ZK_SANITIZED
    GTEST_SKIP() << "the sanitizers check memory through descriptors of their own";
#endif
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slaveName = ptsname(master);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(master);
        openWithTooFewDescriptors(slaveName.c_str());
    }
    std::string output;
    char buffer[256];
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) {
            break;  // the child has ended and the terminal's last holder with it
        }
        output.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(master);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::size_t entered = output.find("\x1b[?1049h");
    ASSERT_NE(entered, std::string::npos);
    EXPECT_NE(output.find("\x1b[?1049l", entered), std::string::npos);
}

}  // namespace
}  // namespace zk
