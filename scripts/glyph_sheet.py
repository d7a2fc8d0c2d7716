#!/usr/bin/env python3
"""The PC's 256 characters as a glyph sheet, taken from GNU Unifont's 8 x 16 glyphs.

    glyph_sheet.py UNIFONT_HEX SHEET_PNG

Which character each code draws comes from the game's own table (src/console/pc_screen.h).
The sheet is a 1-bit grey PNG of 16 x 16 cells of 8 x 16 pixels, code c in column c % 16
and row c // 16, lit pixels white. The page draws the game's screen from it and the README's
pictures are drawn from it, so both show the same pixels. Importing this file gives the
reader of the sheet as well.
"""

import os
import re
import struct
import sys
import zlib

GLYPH_WIDTH = 8
GLYPH_HEIGHT = 16
SHEET_COLUMNS = 16
SHEET_WIDTH = SHEET_COLUMNS * GLYPH_WIDTH
SHEET_HEIGHT = 256 // SHEET_COLUMNS * GLYPH_HEIGHT

# The game's own table of what each code draws, which the terminal and the page use too.
PC_SCREEN_H = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                           "src", "console", "pc_screen.h")


def read_glyph_table(source):
    """The 256 characters of pcGlyphsUnicode in the C++ header's text, in code order."""
    found = re.search(r"pcGlyphsUnicode\{(.*?)\};", source, re.S)
    if not found:
        raise ValueError("no pcGlyphsUnicode table")
    table = [re.sub(r"\\(.)", r"\1", t) for t in re.findall(r'"((?:[^"\\]|\\.)*)"',
                                                              found.group(1))]
    if len(table) != 256 or any(len(t) != 1 for t in table):
        raise ValueError(f"pcGlyphsUnicode holds {len(table)} entries, not 256 characters")
    return table


_TABLE = []


def unicode_of(code):
    """The Unicode character that code page 437 draws for a code, None for a blank (codes 0
    and 255: the table shows them as spaces, and the font's space is blank)."""
    if not _TABLE:
        with open(PC_SCREEN_H, encoding="utf-8") as header:
            _TABLE.extend(read_glyph_table(header.read()))
    return None if code in (0, 255) else _TABLE[code]


def read_unifont(lines, wanted):
    """The rows (one byte each, leftmost pixel in the high bit) of the wanted code points
    found in Unifont's .hex lines ("XXXX:HEX", 32 hex digits for an 8 x 16 glyph)."""
    glyphs = {}
    for number, line in enumerate(lines, 1):
        line = line.strip()
        if not line:
            continue
        point, _, bits = line.partition(":")
        point = int(point, 16)
        if point not in wanted:
            continue
        if len(bits) != 2 * GLYPH_HEIGHT:
            raise ValueError(f"line {number}: U+{point:04X} is not an 8 x 16 glyph")
        glyphs[point] = bytes.fromhex(bits)
    return glyphs


def sheet_glyphs(lines):
    """The 256 glyphs of the sheet, each 16 bytes of rows, in code order."""
    points = {code: unicode_of(code) for code in range(256)}
    found = read_unifont(lines, {ord(p) for p in points.values() if p is not None})
    glyphs = []
    for code, point in points.items():
        if point is None:
            glyphs.append(bytes(GLYPH_HEIGHT))
        elif ord(point) in found:
            glyphs.append(found[ord(point)])
        else:
            raise ValueError(f"the font has no glyph for code {code} (U+{ord(point):04X})")
    return glyphs


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def sheet_png(glyphs):
    """The sheet as PNG bytes: 1-bit grey, no filtering, nothing that changes between runs."""
    raw = bytearray()
    for y in range(SHEET_HEIGHT):
        raw.append(0)
        row, line = divmod(y, GLYPH_HEIGHT)
        for column in range(SHEET_COLUMNS):
            raw.append(glyphs[row * SHEET_COLUMNS + column][line])
    header = struct.pack(">IIBBBBB", SHEET_WIDTH, SHEET_HEIGHT, 1, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) +
            _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


def _unfilter(kind, line, previous, step):
    """One PNG row back from its filter (the five of the PNG standard)."""
    out = bytearray(line)
    for i in range(len(out)):
        left = out[i - step] if i >= step else 0
        up = previous[i]
        corner = previous[i - step] if i >= step else 0
        if kind == 1:
            out[i] = (out[i] + left) & 255
        elif kind == 2:
            out[i] = (out[i] + up) & 255
        elif kind == 3:
            out[i] = (out[i] + (left + up) // 2) & 255
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            out[i] = (out[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        elif kind != 0:
            raise ValueError(f"unknown PNG filter {kind}")
    return out


def read_png(data):
    """A non-interlaced PNG of 8-bit grey, RGB or RGBA, or 1-bit grey: (width, height,
    bytes a pixel (0 for 1-bit), the unfiltered rows)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, header, packed = 8, None, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            packed += body
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 6: 4}.get(colour)
    if channels is None or interlace or depth not in (1, 8) or (depth == 1 and colour != 0):
        raise ValueError(f"a PNG of a kind not read here: {header}")
    step = channels if depth == 8 else 1
    stride = width * channels if depth == 8 else (width + 7) // 8
    raw = zlib.decompress(packed)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        previous = _unfilter(line[0], line[1:], previous, step)
        rows.append(bytes(previous))
    return width, height, (channels if depth == 8 else 0), rows


def read_sheet(data):
    """The 256 glyphs of a sheet, each 16 bytes of rows."""
    width, height, pixel_bytes, rows = read_png(data)
    if (width, height, pixel_bytes) != (SHEET_WIDTH, SHEET_HEIGHT, 0):
        raise ValueError(f"not a glyph sheet: {width} x {height}, {pixel_bytes} bytes a pixel")
    glyphs = [bytearray(GLYPH_HEIGHT) for _ in range(256)]
    for y, line in enumerate(rows):
        row, pixel_row = divmod(y, GLYPH_HEIGHT)
        for column in range(SHEET_COLUMNS):
            glyphs[row * SHEET_COLUMNS + column][pixel_row] = line[column]
    return [bytes(g) for g in glyphs]


def code_of(character):
    """The code page 437 code that draws a character, a space for anything else."""
    if not _CODES:
        _CODES.update({unicode_of(code): code for code in range(254, 0, -1)})
        _CODES["\u00a0"] = 255
    return _CODES.get(character, 32)


_CODES = {}


def main():
    if len(sys.argv) != 3:
        print("usage: glyph_sheet.py UNIFONT_HEX SHEET_PNG", file=sys.stderr)
        return 2
    try:
        with open(sys.argv[1], encoding="ascii") as font:
            png = sheet_png(sheet_glyphs(font))
    except (OSError, ValueError) as error:
        print(f"glyph_sheet.py: {error}", file=sys.stderr)
        return 1
    with open(sys.argv[2], "wb") as out:
        out.write(png)
    return 0


if __name__ == "__main__":
    sys.exit(main())
