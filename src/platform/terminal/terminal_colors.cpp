/*
 * Turns a PC colour number into SGR parameters, without the escape sequence around them.
 * appendColor picks the form by depth: an ANSI code, an index into the 256-colour palette, or the
 * RGB values themselves. The palette indexes come from a nearest-colour search run at compile
 * time, so drawing only looks them up.
 */
#include "platform/terminal/terminal_colors.h"

#include <array>

#include "console/pc_screen.h"

namespace zk {

namespace {

using Rgb = PcRgb;
constexpr const std::array<PcRgb, 16>& pcPalette = pcColorsRgb;

// PC colour order is blue-green-red, ANSI red-green-blue.
constexpr std::array<int, 8> pcToAnsi{0, 4, 2, 6, 1, 5, 3, 7};

constexpr Rgb xtermColor(int index) {
    if (index >= 232) {
        // The grey ramp: 232 gives 8, 255 gives 238.
        const int v = 8 + 10 * (index - 232);
        return {v, v, v};
    }
    constexpr std::array<int, 6> levels{0, 95, 135, 175, 215, 255};
    // A 6x6x6 cube with red as the slowest digit: 196 gives i = 180, digits 5, 0, 0, so 255, 0, 0.
    const int i = index - 16;
    return {levels[static_cast<std::size_t>(i / 36)], levels[static_cast<std::size_t>(i / 6 % 6)],
            levels[static_cast<std::size_t>(i % 6)]};
}

// Nearest of the 240 colours whose values every 256-colour terminal agrees on (16 to 255).
constexpr int nearest256(Rgb c) {
    int best = 16;
    int bestDistance = 1 << 30;
    for (int i = 16; i < 256; ++i) {
        const Rgb x = xtermColor(i);
        const int d =
            (x.r - c.r) * (x.r - c.r) + (x.g - c.g) * (x.g - c.g) + (x.b - c.b) * (x.b - c.b);
        // On a tie the lower index stays.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

constexpr std::array<int, 16> make256Table() {
    std::array<int, 16> t{};
    for (std::size_t i = 0; i < 16; ++i) {
        t[i] = nearest256(pcPalette[i]);
    }
    return t;
}
constexpr std::array<int, 16> pcTo256 = make256Table();

}  // namespace

void appendColor(std::string& out, int pc, bool background, ColorDepth depth) {
    // Keeps the index inside the 16-entry tables whatever pc holds.
    const auto i = static_cast<std::size_t>(pc & 15);
    switch (depth) {
        case ColorDepth::Ansi16: {
            // Colours 8 to 15 use the bright range: foreground 12 gives 90 + pcToAnsi[4] = 91.
            const int base = background ? (i < 8 ? 40 : 100) : (i < 8 ? 30 : 90);
            out += std::to_string(base + pcToAnsi[i % 8]);
            break;
        }
        case ColorDepth::Palette256:
            out += background ? "48;5;" : "38;5;";
            out += std::to_string(pcTo256[i]);
            break;
        case ColorDepth::TrueColor: {
            const Rgb c = pcPalette[i];
            out += background ? "48;2;" : "38;2;";
            out += std::to_string(c.r) + ';' + std::to_string(c.g) + ';' + std::to_string(c.b);
            break;
        }
        case ColorDepth::None:
            break;
    }
}

}  // namespace zk
