#include "platform/terminal/glyphs.h"

#include <algorithm>
#include <array>

#include "console/pc_screen.h"

namespace zk {

namespace {

constexpr const std::array<std::string_view, 256>& unicodeGlyphs = pcGlyphsUnicode;

// One ASCII character per code for terminals without UTF-8; the fighters' heads stay
// distinct (O normal, @ hit) and the bars stay solid (# full block, : shade).
constexpr std::string_view asciiLow = " O@vo%^*#o#mf88*><|!PS_|^v><L-^v";
constexpr std::string_view asciiHigh =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?++%%!<>:::|++++++|+++++"
    "+++++++++++++=+++++++++++++#_||\""
    "aBrpEsutOOOdoee^=+><[]:=o..Vn2# ";

// Codes whose Unicode glyph has an ambiguous East Asian width: one column in most setups,
// two in some CJK ones (the blocks, shades and box drawing among them).
constexpr std::array<uint8_t, 112> ambiguousWidth{
    3,   5,   6,   7,   9,   11,  12,  13,  18,  20,  21,  24,  25,  26,  27,  28,  29,  30,  31,
    129, 130, 133, 136, 138, 141, 145, 146, 149, 151, 160, 161, 162, 163, 166, 167, 168, 171, 172,
    173, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194,
    195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213,
    214, 215, 216, 217, 218, 219, 220, 221, 223, 224, 225, 226, 227, 228, 229, 231, 232, 233, 234,
    235, 236, 237, 238, 239, 240, 241, 242, 243, 246, 247, 248, 250, 251, 252, 253, 254};

char32_t decodeUtf8(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<uint8_t>(s[i])); };
    if (s.size() == 2) {
        return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    }
    if (s.size() == 3) {
        return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    }
    return b(0);
}

}  // namespace

std::string_view glyphBytes(uint8_t code, bool utf8) {
    if (utf8) {
        return unicodeGlyphs[code];
    }
    if (code < 32) {
        return asciiLow.substr(code, 1);
    }
    if (code == 127) {
        return "^";
    }
    if (code >= 128) {
        return asciiHigh.substr(code - 128u, 1);
    }
    return unicodeGlyphs[code];
}

bool knownOneColumn(uint8_t code, bool utf8) {
    return !utf8 ||
           std::find(ambiguousWidth.begin(), ambiguousWidth.end(), code) == ambiguousWidth.end();
}

std::optional<uint8_t> cp437FromUnicode(char32_t c) {
    if (c == 0xA0) {
        return uint8_t{255};
    }
    for (unsigned code = 128; code < 255; ++code) {
        if (decodeUtf8(unicodeGlyphs[code]) == c) {
            return static_cast<uint8_t>(code);
        }
    }
    return std::nullopt;
}

}  // namespace zk
