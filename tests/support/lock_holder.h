#pragma once

// Another process holding a flock on a file for as long as this object lives, so tests see
// a lock conflict as the game would meet one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zk::test {

class LockHolder {
public:
    // operation: LOCK_SH or LOCK_EX; 0 holds nothing, for tables where most cases need none.
    LockHolder(const char* path, int operation) {
        if (operation == 0) {
            return;
        }
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only the parent may hold the write end, or the child never sees its release.
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(path, O_RDONLY);
            const char locked = (fd >= 0 && ::flock(fd, operation) == 0) ? 'y' : 'n';
            [[maybe_unused]] const ssize_t put = ::write(ready[1], &locked, 1);
            char done = 0;
            [[maybe_unused]] const ssize_t got = ::read(release[0], &done, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        releaseFd_ = release[1];
        char locked = 'n';
        EXPECT_EQ(::read(ready[0], &locked, 1), 1);
        EXPECT_EQ(locked, 'y');
        ::close(ready[0]);
    }
    ~LockHolder() {
        if (pid_ > 0) {
            ::close(releaseFd_);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    pid_t pid_ = -1;
    int releaseFd_ = -1;
};

}  // namespace zk::test
