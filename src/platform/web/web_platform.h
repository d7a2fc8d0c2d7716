#pragma once

#include <memory>
#include <string_view>

#include "console/platform.h"

namespace zk {

// The browser: the engine runs on a worker thread, the page shows its frames and sends its
// keys through shared memory (shared_layout.h).
class WebPlatform : public Platform {
public:
    // Tells the page how the run ended: "finished", "failed", "break", "closed", or "fault"
    // with a message for a failure that escaped the game.
    virtual void announceEnd(std::string_view how, std::string_view message = {}) = 0;
};

// Starts the key pump and hands the shared layout to the page. Called on the engine's thread.
std::unique_ptr<WebPlatform> openWebPlatform();

}  // namespace zk
