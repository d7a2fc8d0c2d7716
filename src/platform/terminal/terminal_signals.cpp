#include "platform/terminal/terminal_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>

namespace zk {

namespace {

// The one process-wide pointer: a signal handler has no other way to reach the terminal it
// must give back. It points at the open platform's prepared data and is null otherwise.
std::atomic<PreparedTerminal*> signalTarget{nullptr};

void wake(PreparedTerminal& t) {
    const char byte = 'w';
    [[maybe_unused]] const ssize_t n = write(t.wakeWrite, &byte, 1);
}

// Back from a stop: the terminal again, and everything drawn anew by the game's thread.
void resume(PreparedTerminal& t) {
    takeAgain(t);
    t.repaint.store(true);
    wake(t);
}

void onEndSignal(int sig) {
    if (PreparedTerminal* t = signalTarget.load()) {
        release(*t);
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
        resume(*t);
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
            resume(*t);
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

}  // namespace

EndSignalsHeld::EndSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int sig : endSignals) {
        sigaddset(&held, sig);
    }
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

EndSignalsHeld::~EndSignalsHeld() {
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

SavedHandlers installSignalHandlers(PreparedTerminal& terminal) {
    signalTarget.store(&terminal);
    SavedHandlers saved;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    std::size_t i = 0;
    action.sa_handler = onEndSignal;
    action.sa_flags = SA_RESTART;
    for (const int sig : endSignals) {
        sigaction(sig, nullptr, &saved.previous[i]);
        // A signal ignored by whoever started the game (nohup, a background job) stays so.
        if (saved.previous[i++].sa_handler != SIG_IGN) {
            sigaction(sig, &action, nullptr);
        }
    }
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int sig : crashSignals) {
        sigaction(sig, &action, &saved.previous[i++]);
    }
    action.sa_flags = SA_RESTART;
    for (const int sig : handOverSignals) {
        action.sa_handler = sig == SIGTSTP ? onStopSignal : sig == SIGCONT ? onContinue : onResize;
        sigaction(sig, &action, &saved.previous[i++]);
    }
    return saved;
}

void uninstallSignalHandlers(const SavedHandlers& saved) {
    std::size_t i = 0;
    for (const int sig : endSignals) {
        sigaction(sig, &saved.previous[i++], nullptr);
    }
    for (const int sig : crashSignals) {
        sigaction(sig, &saved.previous[i++], nullptr);
    }
    for (const int sig : handOverSignals) {
        sigaction(sig, &saved.previous[i++], nullptr);
    }
    signalTarget.store(nullptr);
}

}  // namespace zk
