#include "platform/terminal/short_slice.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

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

}  // namespace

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

}  // namespace zk
