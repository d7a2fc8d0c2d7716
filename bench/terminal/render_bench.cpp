// Bytes the renderer writes for a recorded bout, beside the fewest bytes that could make the
// same changes (fewest_bytes.h). Prints both and their ratio at every colour depth, for the
// frames of the bout and for its first, full paint, then times the renderer. With --frames
// FILE it prints instead the bytes written for frames a page showed (bench/web/netplay_net.py).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/terminal/fewest_bytes.h"
#include "bench/terminal/recorded_bout.h"
#include "platform/terminal/renderer.h"

namespace zk {
namespace {

struct Totals {
    std::size_t fullWritten = 0;  // the first frame: a cleared terminal painted
    std::size_t fullFewest = 0;
    std::size_t written = 0;  // the frames after it
    std::size_t fewest = 0;
    std::size_t wrappers = 0;  // the synchronized-update wrapper's share of both
};

Totals replay(const Bout& bout, ColorDepth depth) {
    const TerminalTraits traits{depth, true};
    ShownScreen shown;
    FewestBytes bound(80, 25, traits);
    Totals t;
    t.fullWritten = renderFrame(shown, imageOf(bout, 0), 80, 25, traits).size();
    t.fullFewest = bound.frame(imageOf(bout, 0));
    for (std::size_t i = 1; i < bout.frames.size(); ++i) {
        const std::size_t bytes = renderFrame(shown, imageOf(bout, i), 80, 25, traits).size();
        t.written += bytes;
        t.wrappers += bytes > 0 ? 16 : 0;
        t.fewest += bound.frame(imageOf(bout, i));
    }
    return t;
}

void renderBout(benchmark::State& state) {
    static const Bout bout = recordBout();
    const auto depth = static_cast<ColorDepth>(state.range(0));
    for (auto _ : state) {
        ShownScreen shown;
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < bout.frames.size(); ++i) {
            bytes += renderFrame(shown, imageOf(bout, i), 80, 25, {depth, true}).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bout.frames.size()));
}
// Frames a page showed, saved by the browser's network-play benchmark: each is mode, width,
// height, background, then two bytes a cell (character; colour, bit 7 for a blank cell).
// Prints the bytes the renderer writes for them in 16 colours after the first, full paint.
int replayFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    const TerminalTraits traits{ColorDepth::Ansi16, true};
    ShownScreen shown;
    std::size_t at = 0, frames = 0, written = 0;
    std::vector<Cell> cells;
    while (at + 4 <= bytes.size()) {
        const int width = bytes[at + 1], height = bytes[at + 2];
        const std::size_t end = at + 4 + 2 * static_cast<std::size_t>(width * height);
        if (end > bytes.size()) break;
        cells.clear();
        for (std::size_t i = at + 4; i < end; i += 2) {
            cells.push_back({bytes[i], static_cast<uint8_t>(bytes[i + 1] & 0x7f),
                             (bytes[i + 1] & 0x80) != 0});
        }
        const DisplayImage image{static_cast<ScreenMode>(bytes[at]), static_cast<int16_t>(width),
                                 static_cast<int16_t>(height), &cells, bytes[at + 3],
                                 std::nullopt};
        const std::size_t size = renderFrame(shown, image, 80, 25, traits).size();
        written += frames++ > 0 ? size : 0;
        at = end;
    }
    if (frames < 2 || at != bytes.size()) {
        std::fprintf(stderr, "render_bench: %s holds no whole frames after a first\n", path);
        return 1;
    }
    std::printf("%zu frames, %zu bytes after the first\n", frames - 1, written);
    return 0;
}

BENCHMARK(renderBout)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zk

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) return zk::replayFile(argv[2]);
    const zk::Bout bout = zk::recordBout();
    const std::size_t frames = bout.frames.size() - 1;
    std::printf(
        "renderer output over a recorded bout of %zu frames in 80 x 25, against the fewest\n"
        "bytes worked out independently (synchronized-update wrapper counted on both sides;\n"
        "target ratio 1.15 or less)\n",
        frames);
    const std::pair<const char*, zk::ColorDepth> depths[] = {
        {"16 colours", zk::ColorDepth::Ansi16},
        {"256 colours", zk::ColorDepth::Palette256},
        {"24-bit", zk::ColorDepth::TrueColor},
        {"no colour", zk::ColorDepth::None}};
    for (const auto& [name, depth] : depths) {
        const zk::Totals t = zk::replay(bout, depth);
        std::printf(
            "  %-12s %6.1f bytes/frame, fewest %6.1f, ratio %.3f (%.3f with the wrapper left out "
            "of the fewest); full paint %zu bytes, fewest %zu, ratio %.3f\n",
            name, static_cast<double>(t.written) / static_cast<double>(frames),
            static_cast<double>(t.fewest) / static_cast<double>(frames),
            static_cast<double>(t.written) / static_cast<double>(t.fewest),
            static_cast<double>(t.written) / static_cast<double>(t.fewest - t.wrappers),
            t.fullWritten, t.fullFewest,
            static_cast<double>(t.fullWritten) / static_cast<double>(t.fullFewest));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
