/*
 * Plays a scripted bout on a real console and keeps each picture it presents, so that both
 * benchmarks replay the same frames. The drawing helpers print onto page 0, presenting hands that
 * page to the recording platform, and the finished recording is returned by value. Nothing depends
 * on a clock, a key or chance: positions, hits and bars all follow from the frame number.
 */
#include "bench/terminal/recorded_bout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/console.h"
#include "console/text_screen.h"

namespace zk {

namespace {

// Keeps a copy of every page 0 the console presents.
class RecordingPlatform : public Platform {
public:
    bool supportsMode(ScreenMode) override { return true; }
    void present(const DisplayImage& image) override {
        // The cells are copied because the console goes on drawing after this call. Frames and
        // backgrounds grow together, so one index fits both.
        bout.frames.push_back(*image.cells);
        bout.backgrounds.push_back(image.background);
        bout.width = image.width;
        bout.height = image.height;
    }
    void bell() override {}
    KeyQueue& keyQueue() override { return queue; }
    TimeOfDay timeOfDay() override { return {}; }
    uint64_t ticks() override { return 0; }
    void waitForEvent(uint64_t, uint64_t) override {}
    uint64_t monotonicNanos() override { return 0; }
    void waitForKeyUntil(uint64_t) override {}
    void sleepUntil(uint64_t) override {}

    Bout bout;
    KeyQueue queue;
};

void at(Console& console, int16_t row, int16_t column, const std::string& text, int16_t color) {
    locate(console, row, column);
    setColor(console, color);
    printItem(console, text, Separator::Semicolon);
}

// The column is the figure's middle: arms and legs start one to its left. The pose changes every
// two frames.
void drawFigure(Console& console, int16_t column, int frame, int16_t color, bool hit) {
    const bool step = frame % 4 < 2;
    at(console, 15, column, std::string(1, hit ? '\x02' : '\x01'), color);
    at(console, 16, static_cast<int16_t>(column - 1), step ? "/|\\" : "-|-", color);
    at(console, 17, static_cast<int16_t>(column - 1), step ? "/ \\" : " | ", color);
}

// A negative count gives an empty bar; cast unclamped, it would become a huge length.
void drawBar(Console& console, int16_t row, int16_t column, int cells, char glyph, int16_t color) {
    at(console, row, column, std::string(static_cast<std::size_t>(std::max(cells, 0)), glyph),
       color);
}

}  // namespace

Bout recordBout() {
    RecordingPlatform platform;
    Console console(platform);
    setScreenMode(console, ScreenMode::GameMode);
    setColor(console, 1, 7);
    clearScreen(console);
    at(console, 1, 1, "PLAYER 1             PLAYER 2", 1);
    at(console, 4, 1, "KILLS: 0", 1);
    at(console, 18, 1, std::string(40, '\x0f'), 2);
    at(console, 24, 1, "a d w s q e x        4 6 8 5 7 9 2", 1);
    copyPage(console, 0, 1);
    int hp1 = 300;
    int hp2 = 300;
    for (int frame = 0; frame < 600; ++frame) {
        // Starting from the static page wipes the last pass; otherwise a bar falling from 14 cells
        // to 0 would stay visible.
        copyPage(console, 1, 0);
        // Over 600 passes, 17 hits of 13 leave 79 and 26 hits of 9 leave 66, so both bars shrink
        // from 15 cells to 3.
        const bool hit1 = frame % 37 == 5;
        const bool hit2 = frame % 23 == 11;
        hp1 -= hit1 ? 13 : 0;
        hp2 -= hit2 ? 9 : 0;
        drawBar(console, 2, 1, hp1 / 20, '\xdb', 4);
        drawBar(console, 2, 22, hp2 / 20, '\xdb', 4);
        drawBar(console, 3, 1, (frame / 3) % 15, '\xb1', 2);
        drawBar(console, 3, 22, (frame / 5) % 15, '\xb1', 2);
        at(console, 5, 1, "HP " + std::to_string(hp1) + "  EP " + std::to_string(frame / 3 % 15),
           1);
        // The middles swing over 2..14 and 24..36, so the figures stay within the 40 columns and
        // never overlap.
        const auto x1 = static_cast<int16_t>(8 + std::lround(6 * std::sin(frame / 17.0)));
        const auto x2 = static_cast<int16_t>(30 + std::lround(6 * std::sin(frame / 13.0 + 1)));
        drawFigure(console, x1, frame, 14, hit1);
        drawFigure(console, x2, frame + 1, 9, hit2);
        presentIfChanged(console);
    }
    return platform.bout;
}

// The image points into the bout, which must outlive it; frame must be below bout.frames.size().
DisplayImage imageOf(const Bout& bout, std::size_t frame) {
    return {ScreenMode::GameMode,    bout.width,  bout.height, &bout.frames[frame],
            bout.backgrounds[frame], std::nullopt};
}

}  // namespace zk
