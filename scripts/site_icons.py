"""The app's icons, drawn at build time from the glyph sheet: the game's two fighters' heads
(code page 437's 1 and 2, as the bout draws them) side by side, white and yellow on the
PC's blue, with a margin that keeps them whole where a launcher rounds the corners."""

import struct
import zlib

import glyph_sheet

BLUE, WHITE, YELLOW = (0, 0, 170), (255, 255, 255), (255, 255, 85)
HEADS = ((1, WHITE), (2, YELLOW))


def icon_png(glyphs, size):
    """A size x size RGB PNG of the two heads (16 x 16 font pixels) at a whole scale."""
    scale = size * 3 // 4 // 16
    margin = (size - 16 * scale) // 2
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        font_y = (y - margin) // scale if y >= margin else -1
        for x in range(size):
            font_x = (x - margin) // scale if x >= margin else -1
            colour = BLUE
            if 0 <= font_y < 16 and 0 <= font_x < 16:
                code, ink = HEADS[font_x // 8]
                if glyphs[code][font_y] >> (7 - font_x % 8) & 1:
                    colour = ink
            raw.extend(colour)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + glyph_sheet._chunk(b"IHDR", header) +
            glyph_sheet._chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            glyph_sheet._chunk(b"IEND", b""))
