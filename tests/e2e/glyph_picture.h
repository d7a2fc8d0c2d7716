#pragma once

// Pictures of the text screen drawn from the glyph sheet the page draws from (GNU Unifont's
// 8 x 16 glyphs for code page 437), written as PNG: the README's pictures show the pixels the
// page shows.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zk::e2e {

// 16 rows of 8 pixels a code, the leftmost pixel in the high bit.
using GlyphSheet = std::array<std::array<uint8_t, 16>, 256>;

// The sheet as scripts/glyph_sheet.py writes it: a 1-bit grey PNG of 16 x 16 glyphs.
// Throws std::runtime_error for a file that is no such sheet.
GlyphSheet readGlyphSheet(const std::filesystem::path& path);

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

struct Picture {
    Picture(int w, int h, Rgb fill);
    int width;
    int height;
    std::vector<Rgb> pixels;  // row by row
};

// One cell at (left, top) in picture pixels, each font pixel scaleX wide: the glyph's lit
// pixels in ink, the others in paper.
void paintGlyph(Picture& picture, const GlyphSheet& sheet, int left, int top, int scaleX,
                uint8_t code, Rgb ink, Rgb paper);

// The picture as an 8-bit RGB PNG.
std::string encodePng(const Picture& picture);

}  // namespace zk::e2e
