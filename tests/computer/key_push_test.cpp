// The computer's push behind a person's key, with the key reader's thread pushing at once.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "console/key_queue.h"

namespace zk {
namespace {

constexpr Key computerKey{'2', 0};
constexpr Key personKey{'p', 0};

TEST(KeyPush, PushIfEmptyRefusesWhileAKeyWaits) {
    KeyQueue keys;
    ASSERT_TRUE(keys.push(personKey));
    EXPECT_FALSE(keys.pushIfEmpty(computerKey));
    EXPECT_EQ(keys.keyDowns(), 1u);
    EXPECT_EQ(keys.pop()->code, 'p');
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(keys.pushIfEmpty(computerKey));
    EXPECT_FALSE(keys.pushIfEmpty(computerKey));
    EXPECT_EQ(keys.pop()->code, '2');
}

// The reader thread pushes a person's keys while the game's thread pushes the computer's
// whenever the queue is empty and then reads everything: a computer's key that went in must
// be the first read, never behind a key that arrived between the test and the push.
TEST(KeyPush, NoKeyOfAnotherThreadSlipsInBeforeTheComputersKey) {
    KeyQueue keys;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load(std::memory_order_relaxed)) {
            keys.push(personKey);
            for (int i = 0; i < 50; ++i) {
                std::atomic_signal_fence(std::memory_order_seq_cst);
            }
        }
    });
    int pushed = 0;
    int overtaken = 0;
    for (int round = 0; round < 200000; ++round) {
        if (!keys.pushIfEmpty(computerKey)) {
            while (keys.pop()) {
            }
            continue;
        }
        ++pushed;
        overtaken += keys.pop()->code == computerKey.code ? 0 : 1;
        while (keys.pop()) {
        }
    }
    done = true;
    reader.join();
    EXPECT_GT(pushed, 0);
    EXPECT_EQ(overtaken, 0);
}

}  // namespace
}  // namespace zk
