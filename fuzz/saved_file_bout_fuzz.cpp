// A saved game's bytes loaded in the middle of a bout: the whole program runs on the scripted
// platform from its entry (a new game, the pause menu, "4.LOAD" of SLOT), a few bout keys
// follow, then "p" and "7.EXIT". Every frame the game shows goes through the terminal's
// renderer. Whatever the file holds, the run ends on the exit screen, on the error screen,
// or waiting for a key; and the renderer's output holds no control character but the
// escape sequences and cursor moves the renderer makes itself, so no byte of the file
// reaches the terminal as a command.
//
// Input: one byte n, then n % 8 keys (each picks one of the game's keys), then the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "platform/terminal/renderer.h"
#include "screens/screen_loop.h"
#include "support/flushed_files.h"
#include "support/scripted_platform.h"

namespace {

using zk::fuzz::check;

constexpr std::string_view gameKeys = "adwsqex4685792 ";
constexpr int terminalColumns = 80;
constexpr int terminalRows = 30;

// Whether text is only CSI sequences, the renderer's one-byte cursor moves (BS, LF, CR) and
// printable UTF-8 characters.
bool onlyPrintableAndCsi(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (c == '\b' || c == '\n' || c == '\r') {
            ++i;
            continue;
        }
        if (c == 0x1b) {
            if (i + 1 >= text.size() || text[i + 1] != '[') {
                return false;
            }
            i += 2;
            while (i < text.size() && static_cast<uint8_t>(text[i]) >= 0x20 &&
                   static_cast<uint8_t>(text[i]) <= 0x3f) {
                ++i;
            }
            if (i >= text.size() || static_cast<uint8_t>(text[i]) < 0x40 ||
                static_cast<uint8_t>(text[i]) > 0x7e) {
                return false;
            }
            ++i;
            continue;
        }
        const int length = c < 0x80         ? 1
                           : (c >> 5) == 6  ? 2
                           : (c >> 4) == 14 ? 3
                           : (c >> 3) == 30 ? 4
                                            : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            return false;
        }
        uint32_t point = length == 1 ? c : (c & (0x7f >> length));
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(text[i + static_cast<std::size_t>(k)]);
            if ((next >> 6) != 2) {
                return false;
            }
            point = (point << 6) | (next & 0x3f);
        }
        if (point < 0x20 || point == 0x7f || (point >= 0x80 && point < 0xa0)) {
            return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// The scripted platform with every frame put through the renderer, in both glyph sets.
class RenderedPlatform : public zk::ScriptedPlatform {
public:
    void present(const zk::DisplayImage& image) override {
        ScriptedPlatform::present(image);
        for (const bool utf8 : {true, false}) {
            zk::ShownScreen& shown = utf8 ? unicode_ : ascii_;
            const std::string bytes = zk::renderFrame(shown, image, terminalColumns, terminalRows,
                                                      {zk::ColorDepth::TrueColor, utf8});
            check(onlyPrintableAndCsi(bytes), "the terminal gets no control byte");
        }
    }

private:
    zk::ShownScreen unicode_;
    zk::ShownScreen ascii_;
};

bool showsErrorScreen(const zk::ScriptedPlatform& platform) {
    const auto& image = platform.lastPresented();
    if (!image || image->width <= 0) {
        return false;
    }
    const std::string_view sorry = "S O R R Y";
    std::string row;
    const auto start = static_cast<std::size_t>(8 * image->width);  // row 9
    for (std::size_t i = 0; i < static_cast<std::size_t>(image->width); ++i) {
        const zk::Cell& cell = image->cells[start + i];
        row += cell.blank ? ' ' : static_cast<char>(cell.ch);
    }
    return row.find(sorry) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    zk::fuzz::ByteReader input{data, size};
    std::string keys = "1ANN\rBOB\r\rp4slot\r";
    const int count = input.byte() % 8;
    for (int i = 0; i < count; ++i) {
        keys += gameKeys[input.byte() % gameKeys.size()];
    }
    keys += "p7";

    zk::test::FlushedFiles files;
    files.make("SLOT.ZKF", {.bytes = std::string{input.text(size)}});
    RenderedPlatform platform;
    platform.press(keys);
    bool waiting = false;
    zk::ProgramEnd end = zk::ProgramEnd::Finished;
    try {
        end = zk::runProgram(platform, &files);
    } catch (const zk::ScriptEnded&) {
        waiting = true;
    }
    const std::vector<std::string>& opened = files.openedNames();
    check(std::find(opened.begin(), opened.end(), "SLOT.ZKF") != opened.end(),
          "the bout reaches the load");
    check(waiting || end == zk::ProgramEnd::Finished ||
              (end == zk::ProgramEnd::Failed && showsErrorScreen(platform)),
          "the game ends normally or on its error screen");
    return 0;
}
