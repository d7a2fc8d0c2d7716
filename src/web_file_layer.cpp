#include "web_file_layer.h"

#include <emscripten/em_asm.h>
#include <emscripten/threading.h>
#include <sys/file.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string_view>

namespace zk {

namespace {

// A page's answer is a word it stores and wakes; a page that never answers (its storage gone)
// must not hold the game for good.
constexpr double answerWaitMs = 5000.0;

// Returns the page's word, or 0 when the time runs out. The futex sleeps only while the word is
// still 0, so an answer stored just before the sleep is not missed.
int32_t waitForAnswer(std::atomic<int32_t>& answer) {
    const double start = emscripten_get_now();
    int32_t value = 0;
    while ((value = answer.load()) == 0 && emscripten_get_now() - start < answerWaitMs) {
        emscripten_futex_wait(&answer, 0, answerWaitMs);
    }
    return value;
}

// The page's one word of a save: it stores whatever the game changed in its folder (a close
// or a removal of a saved game comes before each call) and answers once the store has it.
void waitUntilStored() {
    std::atomic<int32_t> answer{0};
    MAIN_THREAD_EM_ASM({ Module.zkStored($0); }, &answer);
    waitForAnswer(answer);
}

}  // namespace

// "saves/.game1.journal" and "saves/game1" both give "game1". A bare ".journal" has no name inside
// it and stays as it is.
std::string savedGameLockName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    constexpr std::string_view journal = ".journal";
    if (name.size() > journal.size() + 1 && name.front() == '.' && name.ends_with(journal)) {
        name = name.substr(1, name.size() - journal.size() - 1);
    }
    return name;
}

int WebFileLayer::open(const std::string& path, int flags, mode_t mode) {
    const int fd = SystemFileLayer::open(path, flags, mode);
    if (fd >= 0) {
        lockNames[fd] = savedGameLockName(path);
    }
    return fd;
}

int WebFileLayer::openAt(int folder, const std::string& name, int flags, mode_t mode) {
    const int fd = SystemFileLayer::openAt(folder, name, flags, mode);
    if (fd >= 0) {
        lockNames[fd] = savedGameLockName(name);
    }
    return fd;
}

int WebFileLayer::flock(int fd, int operation) {
    const auto name = lockNames.find(fd);
    if (name == lockNames.end()) {
        return SystemFileLayer::flock(fd, operation);
    }
    if ((operation & LOCK_UN) != 0) {
        // Taken back when the descriptor closes, as a file's lock is.
        return 0;
    }
    if (locking[fd]) {
        return 0;
    }
    // Descriptors of one name share one page lock: only the first asks for it, the rest just
    // count.
    Held& holding = held[name->second];
    if (holding.users == 0) {
        std::atomic<int32_t> answer{0};
        const bool exclusive = (operation & LOCK_EX) != 0;
        MAIN_THREAD_EM_ASM({ Module.zkLock(UTF8ToString($0), $1, $2); }, name->second.c_str(),
                           exclusive, &answer);
        const int32_t id = waitForAnswer(answer);
        // -2 is the page's refusal, reported as a non-blocking flock reports a lock held
        // elsewhere.
        if (id == -2) {
            held.erase(name->second);
            errno = EWOULDBLOCK;
            return -1;
        }
        holding.id = id;
    }
    ++holding.users;
    locking[fd] = true;
    return 0;
}

int WebFileLayer::close(int fd) {
    const int result = SystemFileLayer::close(fd);
    const auto name = lockNames.find(fd);
    if (name != lockNames.end()) {
        // The wait comes before the unlock, so the name is not handed on while the write is still
        // on its way to the store.
        waitUntilStored();
        if (locking[fd]) {
            Held& holding = held[name->second];
            if (--holding.users == 0) {
                MAIN_THREAD_EM_ASM({ Module.zkUnlock($0); }, holding.id);
                held.erase(name->second);
            }
        }
        locking.erase(fd);
        lockNames.erase(name);
    }
    return result;
}

int WebFileLayer::unlink(const std::string& path) {
    const int result = SystemFileLayer::unlink(path);
    waitUntilStored();
    return result;
}

}  // namespace zk
