/*
 * Passes each present and wait on to the scripted platform while keeping the image shown and the
 * stack position of the wait.
 */
#include "support/recording_platform.h"

namespace zk {

void RecordingPlatform::present(const DisplayImage& image) {
    ScriptedPlatform::present(image);
    shown.push_back(*lastPresented());
}

void RecordingPlatform::waitForEvent(uint64_t seenKeyDowns, uint64_t deadlineTick) {
    // Taken in this function's own frame, so the values differ between waits only as the stack
    // depth of their callers does.
    waitFrames.push_back(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    ScriptedPlatform::waitForEvent(seenKeyDowns, deadlineTick);
}

std::vector<std::string> colorRowsOf(const PresentedImage& image) {
    std::vector<std::string> rows;
    for (int row = 0; row < image.height; ++row) {
        std::string line;
        for (int column = 0; column < image.width; ++column) {
            const Cell& cell = image.cells[static_cast<std::size_t>(row * image.width + column)];
            line += cell.blank || cell.ch == ' ' ? '.' : "0123456789ABCDEF"[cell.color & 0x0F];
        }
        // For a row of dots alone find_last_not_of() gives npos, and npos + 1 wraps to 0, so the
        // whole row is erased.
        line.erase(line.find_last_not_of('.') + 1);
        rows.push_back(line);
    }
    return rows;
}

}  // namespace zk
