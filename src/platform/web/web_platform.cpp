#include "platform/web/web_platform.h"

#include <emscripten/em_asm.h>
#include <emscripten/threading.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <string>
#include <thread>

#include "platform/web/frame_image.h"
#include "platform/web/shared_layout.h"
#include "platform/web/web_clock.h"

namespace zk {

namespace {

class BrowserPlatform final : public WebPlatform {
public:
    BrowserPlatform() {
        // Synchronous, so the page holds the addresses before the first key can matter.
        MAIN_THREAD_EM_ASM({ Module.zkAttach($0, $1); }, &ring_, &frame_);
        pump_ = std::thread([this] { pumpKeys(); });
    }

    ~BrowserPlatform() override {
        stopping_.store(true);
        emscripten_futex_wake(&ring_.tail, INT_MAX);
        emscripten_futex_wake(&unseen_, INT_MAX);
        pump_.join();
    }

    bool supportsMode(ScreenMode mode) override { return mode != ScreenMode::Startup; }

    void present(const DisplayImage& image) override {
        const int32_t sequence = frame_.sequence.load(std::memory_order_relaxed);
        frame_.sequence.store(sequence + 1);
        encodeFrame(image, frame_);
        frame_.sequence.store(sequence + 2);
        int32_t idle = 0;
        if (frame_.notice.compare_exchange_strong(idle, 1)) {
            MAIN_THREAD_ASYNC_EM_ASM({ Module.zkFrameReady(); });
        }
    }

    void bell() override {
        MAIN_THREAD_ASYNC_EM_ASM({ Module.zkBell(); });
    }

    KeyQueue& keyQueue() override { return queue_; }
    TimeOfDay timeOfDay() override { return readWebTimeOfDay(clock_); }
    uint64_t ticks() override { return readWebTicks(); }

    void waitForEvent(uint64_t seenKeyDowns, uint64_t deadlineTick) override {
        for (;;) {
            // The pump counts a delivery after it has pushed, so a key pushed between these
            // reads changes delivered_ and the wait below returns at once.
            const int32_t delivered = delivered_.load();
            if (queue_.keyDowns() != seenKeyDowns || readWebTicks() >= deadlineTick || unseen()) {
                return;
            }
            const double ms =
                deadlineTick == noDeadline ? INFINITY : millisecondsUntilTick(deadlineTick);
            emscripten_futex_wait(&delivered_, static_cast<uint32_t>(delivered), ms);
        }
    }

    uint64_t monotonicNanos() override { return readWebNanos(); }

    void waitForKeyUntil(uint64_t deadlineNanos) override {
        for (;;) {
            // As in waitForEvent: a delivery between these reads makes the wait return at once.
            const int32_t delivered = delivered_.load();
            const uint64_t now = readWebNanos();
            if (!queue_.empty() || now >= deadlineNanos || unseen()) {
                return;
            }
            emscripten_futex_wait(&delivered_, static_cast<uint32_t>(delivered),
                                  static_cast<double>(deadlineNanos - now) / 1e6);
        }
    }

    // The pump wakes this wait too, so that a page hidden during a delay holds it at once.
    void sleepUntil(uint64_t deadlineNanos) override {
        for (;;) {
            const int32_t delivered = delivered_.load();
            const uint64_t now = readWebNanos();
            if (now >= deadlineNanos || unseen()) {
                return;
            }
            emscripten_futex_wait(&delivered_, static_cast<uint32_t>(delivered),
                                  static_cast<double>(deadlineNanos - now) / 1e6);
        }
    }

    bool unseen() override { return unseen_.load() != 0; }

    // The page sends no keys while it is hidden, and the pump drops any that come.
    void waitWhileUnseen() override {
        while (unseen_.load() != 0 && !stopping_.load()) {
            emscripten_futex_wait(&unseen_, 1, INFINITY);
        }
    }

    void announceEnd(std::string_view how, std::string_view message) override {
        const std::string h(how);
        const std::string m(message);
        // Synchronous: the strings must outlive the call, and the page must know before the
        // runtime goes away.
        MAIN_THREAD_EM_ASM({ Module.zkEnded(UTF8ToString($0), UTF8ToString($1)); }, h.c_str(),
                           m.c_str());
    }

private:
    // The page's producer of the key queue (a computer player on the game's thread is the
    // other): takes what the page wrote into the ring.
    void pumpKeys() {
        uint32_t head = static_cast<uint32_t>(ring_.head.load());
        while (!stopping_.load()) {
            const auto tail = static_cast<uint32_t>(ring_.tail.load());
            if (tail == head) {
                // A bounded wait: a stop that comes just before it is seen all the same.
                emscripten_futex_wait(&ring_.tail, tail, 250.0);
                continue;
            }
            for (; head != tail; ++head) {
                deliver(ring_.entries[head % WebKeyRing::size].load());
            }
            ring_.head.store(static_cast<int32_t>(head));
            delivered_.fetch_add(1);
            emscripten_futex_wake(&delivered_, INT_MAX);
        }
    }

    void deliver(int32_t entry) {
        const std::optional<WebKeyEntry> read = readKeyEntry(entry);
        if (!read) {
            return;
        }
        if (read->kind == WebKeyRing::Unseen) {
            noteUnseen(read->key.code != 0);
        } else if (unseen_.load() != 0) {
            return;
        } else if (read->kind == WebKeyRing::KeyDown) {
            queue_.noteKeyDown(read->key.seat);
        } else {
            queue_.push(read->key);
        }
    }

    // The page says when it is hidden during a bout; the delivery that follows wakes the
    // game's waits, which then hold its time.
    void noteUnseen(bool unseen) {
        unseen_.store(unseen ? 1 : 0);
        if (!unseen) {
            emscripten_futex_wake(&unseen_, INT_MAX);
        }
    }

    WebKeyRing ring_;
    WebFrame frame_;
    KeyQueue queue_;
    std::atomic<int32_t> delivered_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<int32_t> unseen_{0};
    WebLocalTime clock_;
    std::thread pump_;
};

}  // namespace

std::unique_ptr<WebPlatform> openWebPlatform() {
    return std::make_unique<BrowserPlatform>();
}

}  // namespace zk
