#pragma once

// A scripted platform that keeps every image the console presented, for what is shown only
// while the game is busy (the frames of a bout, the K.O. picture), and the stack depth of
// every wait.

#include <cstdint>
#include <string>
#include <vector>

#include "support/scripted_platform.h"

namespace zk {

class RecordingPlatform : public ScriptedPlatform {
public:
    void present(const DisplayImage& image) override;
    void waitForEvent(uint64_t seenKeyDowns, uint64_t deadlineTick) override;

    std::vector<PresentedImage> shown;
    std::vector<uintptr_t> waitFrames;  // frame address of every waitForEvent call
};

// The colour rows of a presented image, as colorRows gives them for a console: a hex digit
// of the text colour, '.' for a cell that shows only the background, trailing '.' removed.
std::vector<std::string> colorRowsOf(const PresentedImage& image);

}  // namespace zk
