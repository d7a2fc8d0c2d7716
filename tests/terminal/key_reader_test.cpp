/*
 * Runs a KeyReader on real pipes and checks which keys reach its queue and what ends a wait. Each
 * test writes bytes to the pipe as a terminal would, then either pops keys from the queue or calls
 * waitUntil with a condition. The time limits are generous upper bounds that keep a failure from
 * hanging a wait; a passing run ends as soon as the condition holds. The pipes and the queue are
 * declared before the reader, so they outlive it.
 */
#include "platform/terminal/key_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace zk {
namespace {

using namespace std::chrono_literals;

// Owns both ends. closeWrite sets its descriptor to -1, so a test may close the write end early to
// signal end of input and the destructor will not close it twice.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0); }
    ~Pipe() {
        closeWrite();
        close(fds[0]);
    }
    void closeWrite() {
        if (fds[1] >= 0) {
            close(fds[1]);
            fds[1] = -1;
        }
    }
    void write(const std::string& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // One call may take just a part of the bytes, so the loop continues after what was
            // written. The leading :: picks the system call over this member.
            const ssize_t n = ::write(fds[1], bytes.data() + done, bytes.size() - done);
            ASSERT_GT(n, 0);
            done += static_cast<std::size_t>(n);
        }
    }
};

// More keys than the ring holds, written at once from another thread while the game reads
// slowly: every key arrives, in order.
TEST(KeyReader, BurstLargerThanTheQueueArrivesInOrder) {
    Pipe input;
    KeyQueue queue;
    KeyReader reader(input.fds[0], -1, queue, true);
    const int count = static_cast<int>(KeyQueue::capacity) + 2000;
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        // Keys 0, 1 and 2 are a, b and the down arrow. The three-byte arrows mixed with single
        // letters make it likely that a read ends inside a sequence.
        bytes +=
            i % 3 == 2 ? std::string("\x1b[B") : std::string(1, static_cast<char>('a' + i % 26));
    }
    // A full pipe blocks its writer, so the writing needs its own thread while this one empties
    // the queue.
    std::thread writer([&] { input.write(bytes); });
    std::vector<Key> got;
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (static_cast<int>(got.size()) < count && std::chrono::steady_clock::now() < until) {
        while (auto key = queue.pop()) {
            got.push_back(*key);
        }
        std::this_thread::sleep_for(1ms);
    }
    // Joined before the first ASSERT: a failed one returns at once, and destroying a thread that
    // is still joinable ends the program.
    writer.join();
    ASSERT_EQ(static_cast<int>(got.size()), count);
    for (int i = 0; i < count; ++i) {
        const Key want = i % 3 == 2 ? Key{0, 80} : Key{static_cast<uint8_t>('a' + i % 26), 0};
        ASSERT_EQ(got[static_cast<std::size_t>(i)].code, want.code) << i;
        ASSERT_EQ(got[static_cast<std::size_t>(i)].scan, want.scan) << i;
    }
    EXPECT_EQ(queue.keyDowns(), static_cast<uint64_t>(count));
}

TEST(KeyReader, LoneEscapeAfterTheTimeoutModifierKeysAndEndOfInput) {
    Pipe input;
    KeyQueue queue;
    KeyReader reader(input.fds[0], -1, queue, true);
    const auto soon = [] { return std::chrono::steady_clock::now() + 10s; };

    input.write("\x1b");
    reader.waitUntil([&] { return !queue.empty(); }, soon());
    const auto esc = queue.pop();
    ASSERT_TRUE(esc.has_value());
    EXPECT_EQ(esc->code, 27);

    // Shift alone: a key-down with nothing to read.
    input.write("\x1b[57441u");
    // The count includes the ESC from above, so the modifier makes it 2.
    reader.waitUntil([&] { return queue.keyDowns() == 2; }, soon());
    EXPECT_EQ(queue.keyDowns(), 2u);
    EXPECT_TRUE(queue.empty());

    EXPECT_FALSE(reader.inputClosed());
    input.closeWrite();
    reader.waitUntil([&] { return reader.inputClosed(); }, soon());
    EXPECT_TRUE(reader.inputClosed());
}

TEST(KeyReader, WakeDescriptorWakesTheWaiter) {
    Pipe input;
    Pipe wake;
    fcntl(wake.fds[0], F_SETFL, O_NONBLOCK);
    KeyQueue queue;
    KeyReader reader(input.fds[0], wake.fds[0], queue, true);
    std::atomic<bool> flag{false};
    std::thread poke([&] {
        std::this_thread::sleep_for(50ms);
        flag = true;  // read under the waiter's lock only after the wake-up below
        wake.write("w");
    });
    const auto start = std::chrono::steady_clock::now();
    reader.waitUntil([&] { return flag.load(); }, start + 20s);
    poke.join();
    EXPECT_TRUE(flag);
    // The wait itself may last 20 s, so staying under 10 s proves that the wake-up ended it and
    // not the time limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

}  // namespace
}  // namespace zk
