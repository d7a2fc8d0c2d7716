"""Checks the pictures in a folder: each is a PNG of its screen's grid drawn from the glyph
sheet (every cell one of the sheet's glyphs in two colours, nothing between them, the
40-column screens twice as wide), and the rows it reads back as hold the texts that screen
shows.

Usage: python3 check_screenshots.py FOLDER GLYPH_SHEET
"""
import os
import sys
from pathlib import Path

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "scripts"))
import glyph_sheet  # noqa: E402

BORDER = 16

# Picture, columns and rows of its screen, texts it must show.
EXPECTED = {
    "title.png": (40, 25, ["          Z A R N   K E V O T", "             VER  2011(3.00)",
                           "             GAME  START..."]),
    "help.png": (80, 30, ["HELP FOR THE GAME:", "   x : DA JUE              |     2 : DA JUE",
                          ">>>>>>>>>>>>PRESS ANY KEYS TO RETURN."]),
    "da-jue.png": (40, 25, ["USE DA JUE ZHAO!", "############", "ALICE       VS      BOB"]),
    "quan.png": (40, 25, ["\u263b", "ALICE       VS      BOB", "Press 'P' to pause",
                          "\u263c" * 40, "\u2592\u2592\u2592\u2592", "\u2588\u2588"]),
    "result.png": (40, 25, ["ALICE  IS THE WINNER!", "WINNER'S SCORE :", "4.EXIT"]),
}


def read_grid(png, columns, rows, glyphs):
    """The rows of text a picture shows, each cell matched to the sheet's glyph by its lit
    pixels; raises ValueError where a cell is not a glyph of the sheet in two colours."""
    width, height, channels, lines = glyph_sheet.read_png(png)
    scale = 2 if columns == 40 else 1
    if channels != 3 or (width, height) != (columns * 8 * scale + 2 * BORDER,
                                            rows * 16 + 2 * BORDER):
        raise ValueError(f"a picture of {width} x {height}, {channels} bytes a pixel")
    codes = {}
    for code in [*range(32, 127), *range(1, 32), *range(127, 256)]:
        codes.setdefault(glyphs[code], code)

    def pixel(x, y):
        return lines[y][3 * x:3 * x + 3]

    paper = pixel(0, 0)
    text = []
    for r in range(rows):
        line = ""
        for c in range(columns):
            left, top = BORDER + c * 8 * scale, BORDER + r * 16
            inks, bits = set(), bytearray(16)
            for y in range(16):
                for x in range(8):
                    seen = {pixel(left + x * scale + i, top + y) for i in range(scale)}
                    if len(seen) != 1:
                        raise ValueError(f"row {r + 1} column {c + 1}: a font pixel in "
                                         f"{len(seen)} colours")
                    if seen != {paper}:
                        inks |= seen
                        bits[y] |= 0x80 >> x
            if len(inks) > 1:
                raise ValueError(f"row {r + 1} column {c + 1}: the glyph in {len(inks)} colours")
            code = codes.get(bytes(bits))
            if code is None:
                raise ValueError(f"row {r + 1} column {c + 1}: no glyph of the sheet")
            line += glyph_sheet.unicode_of(code) if code not in (0, 255) else " "
        text.append(line.rstrip())
    return text


def main():
    folder = Path(sys.argv[1])
    glyphs = glyph_sheet.read_sheet(Path(sys.argv[2]).read_bytes())
    failures = []
    for name, (columns, rows, texts) in EXPECTED.items():
        try:
            screen = "\n".join(read_grid((folder / name).read_bytes(), columns, rows, glyphs))
        except (OSError, ValueError) as error:
            failures.append(f"{name}: {error}")
            continue
        failures += [f"{name}: no {text!r} in\n{screen}" for text in texts if text not in screen]
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
