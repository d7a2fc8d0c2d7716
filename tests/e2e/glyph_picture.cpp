/*
 * Turns a PNG sheet of glyphs into bit rows, paints glyphs from them into an RGB pixel buffer and
 * writes that buffer as PNG, with zlib for packing and checksums. Reading goes through sheetRows,
 * which checks the form and inflates the pixels, and then readGlyphSheet deals the bytes out by
 * character code. Just one exact form of sheet is accepted, and anything else throws. Writing
 * builds unfiltered rows, packs them and wraps them in chunks.
 */
#include "e2e/glyph_picture.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zk::e2e {
namespace {

constexpr int sheetWidth = 128;
constexpr int sheetHeight = 256;
constexpr std::string_view pngSignature{"\x89PNG\r\n\x1a\n", 8};

uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Without the cast a negative char would sign-extend and set all the higher bits.
        value = value << 8 | static_cast<uint8_t>(bytes.at(at + i));
    }
    return value;
}

void putBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xffu);
    }
}

// The length field counts data alone, while the checksum covers kind and data. An empty IEND chunk
// so takes 12 bytes: length 0, the kind and its CRC.
std::string chunk(const std::string& kind, const std::string& data) {
    std::string out;
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    const std::string body = kind + data;
    out += body;
    putBigEndian(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                  static_cast<uInt>(body.size()))));
    return out;
}

// The unfiltered rows of the sheet's image data: 1 filter byte (0) and 16 bytes each.
std::string sheetRows(const std::string& file) {
    if (file.compare(0, pngSignature.size(), pngSignature) != 0) {
        throw std::runtime_error("the glyph sheet is not a PNG");
    }
    std::string packed;
    bool sheetHeader = false;
    for (std::size_t at = pngSignature.size(); at + 8 <= file.size();) {
        const uint32_t length = bigEndian(file, at);
        const std::string kind = file.substr(at + 4, 4);
        const std::string body = file.substr(at + 8, length);
        if (kind == "IHDR") {
            // After the two sizes come depth 1, colour type 0 (grey) and three zeros for
            // compression, filter method and no interlace. The explicit length 5 is needed because
            // the literal holds NUL bytes.
            sheetHeader = body.size() == 13 && bigEndian(body, 0) == sheetWidth &&
                          bigEndian(body, 4) == sheetHeight &&
                          body.compare(8, 5, "\1\0\0\0\0", 5) == 0;
        } else if (kind == "IDAT") {
            // Image data may be split over several IDAT chunks that form one zlib stream, so they
            // are joined before inflating.
            packed += body;
        }
        // The step is 4 bytes of length, 4 of kind and 4 of CRC around the data.
        at += 12 + length;
    }
    if (!sheetHeader) {
        throw std::runtime_error("the PNG is not a glyph sheet of 16 x 16 glyphs of 8 x 16");
    }
    // The buffer has the exact size, 256 rows of 17 bytes or 4352: a longer stream fails to fit
    // and a shorter one leaves size below it.
    std::string rows(sheetHeight * (1 + sheetWidth / 8), '\0');
    uLongf size = static_cast<uLongf>(rows.size());
    if (uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                   reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK ||
        size != rows.size()) {
        throw std::runtime_error("the glyph sheet's pixels cannot be read");
    }
    return rows;
}

}  // namespace

GlyphSheet readGlyphSheet(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open the glyph sheet " + path.string());
    }
    const std::string rows = sheetRows(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    GlyphSheet sheet{};
    constexpr std::size_t stride = 1 + sheetWidth / 8;
    for (std::size_t y = 0; y < sheetHeight; ++y) {
        // Other filter types store differences from neighbouring bytes, which would have to be
        // undone first.
        if (rows[y * stride] != 0) {
            throw std::runtime_error("the glyph sheet has filtered rows");
        }
        for (std::size_t column = 0; column < 16; ++column) {
            // Pixel row 66, column 1 gives 66 / 16 * 16 + 1 = 65, the code of 'A', and its row 66
            // % 16 = 2.
            sheet[y / 16 * 16 + column][y % 16] =
                static_cast<uint8_t>(rows[y * stride + 1 + column]);
        }
    }
    return sheet;
}

Picture::Picture(int w, int h, Rgb fill)
    : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {}

// The whole cell, 8 * scaleX by 16 pixels, must lie inside the picture, since positions are not
// clipped. scaleX must be at least 1.
void paintGlyph(Picture& picture, const GlyphSheet& sheet, int left, int top, int scaleX,
                uint8_t code, Rgb ink, Rgb paper) {
    for (int y = 0; y < 16; ++y) {
        const uint8_t row = sheet[code][static_cast<std::size_t>(y)];
        for (int x = 0; x < 8 * scaleX; ++x) {
            // With scaleX 2, x 0 and 1 both show bit 7, and x 14 and 15 show bit 0.
            const bool lit = (row >> (7 - x / scaleX)) & 1;
            picture.pixels[static_cast<std::size_t>((top + y) * picture.width + left + x)] =
                lit ? ink : paper;
        }
    }
}

std::string encodePng(const Picture& picture) {
    std::string raw;
    raw.reserve(static_cast<std::size_t>(picture.height * (1 + 3 * picture.width)));
    for (int y = 0; y < picture.height; ++y) {
        raw += '\0';
        for (int x = 0; x < picture.width; ++x) {
            const Rgb& p = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
            raw += static_cast<char>(p.r);
            raw += static_cast<char>(p.g);
            raw += static_cast<char>(p.b);
        }
    }
    // compressBound gives the worst case, so packing cannot run out of room; the string is cut to
    // the real size afterwards.
    std::string packed(compressBound(static_cast<uLong>(raw.size())), '\0');
    uLongf size = static_cast<uLongf>(packed.size());
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  9) != Z_OK) {
        throw std::runtime_error("the picture cannot be compressed");
    }
    packed.resize(size);
    std::string header;
    putBigEndian(header, static_cast<uint32_t>(picture.width));
    putBigEndian(header, static_cast<uint32_t>(picture.height));
    header += std::string("\x08\x02\0\0\0", 5);  // 8-bit RGB, no interlace
    return std::string(pngSignature) + chunk("IHDR", header) + chunk("IDAT", packed) +
           chunk("IEND", "");
}

}  // namespace zk::e2e
