"""The glyph sheet made from GNU Unifont: each code's cell holds the font's bits for the
character code page 437 draws there, at the place the page reads it from."""

import os
import subprocess
import sys
import tempfile
import unittest
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import glyph_sheet  # noqa: E402

UNIFONT = os.environ.get("ZK_UNIFONT_HEX", "/usr/share/unifont/unifont.hex")


def pixel(png, x, y):
    """A pixel of the sheet read straight from its PNG rows, apart from the sheet's reader."""
    at, packed = 8, b""
    while at < len(png):
        length = int.from_bytes(png[at:at + 4], "big")
        if png[at + 4:at + 8] == b"IDAT":
            packed += png[at + 8:at + 8 + length]
        at += 12 + length
    row = zlib.decompress(packed)[y * 17:(y + 1) * 17]
    return row[1 + x // 8] >> (7 - x % 8) & 1


@unittest.skipUnless(os.path.exists(UNIFONT), "GNU Unifont is not installed")
class SheetFromTheFont(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        folder = tempfile.mkdtemp(prefix="zk-glyphs-")
        path = os.path.join(folder, "sheet.png")
        subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "glyph_sheet.py"),
                        UNIFONT, path], check=True)
        with open(path, "rb") as f:
            cls.png = f.read()
        os.remove(path)
        os.rmdir(folder)
        with open(UNIFONT, encoding="ascii") as f:
            cls.font = {int(p, 16): bytes.fromhex(b) for p, _, b in
                        (line.strip().partition(":") for line in f)}

    def test_known_codes_hold_the_fonts_bits_in_their_cells(self):
        cases = [  # code, the character code page 437 shows there
            (1, 0x263A), (2, 0x263B), (15, 0x263C), (65, 0x41), (127, 0x2302), (130, 0xE9),
            (177, 0x2592), (219, 0x2588), (224, 0x3B1), (254, 0x25A0)]
        for code, point in cases:
            with self.subTest(code=code):
                bits = self.font[point]
                self.assertTrue(any(bits), "a glyph with no pixels proves nothing")
                for y in range(16):
                    row = sum(pixel(self.png, code % 16 * 8 + x, code // 16 * 16 + y) << (7 - x)
                              for x in range(8))
                    self.assertEqual(row, bits[y], f"pixel row {y}")

    def test_blank_codes_are_blank_and_the_reader_gives_back_every_glyph(self):
        glyphs = glyph_sheet.read_sheet(self.png)
        self.assertEqual(len(glyphs), 256)
        for code in (0, 32, 255):
            self.assertEqual(glyphs[code], bytes(16), code)
        self.assertEqual(glyphs[177], bytes.fromhex("AA55" * 8))
        self.assertEqual(glyphs[65], self.font[0x41])


class FontFile(unittest.TestCase):
    def test_a_wide_glyph_or_a_missing_one_is_refused(self):
        with self.assertRaisesRegex(ValueError, "line 2: U\\+263A is not an 8 x 16"):
            glyph_sheet.read_unifont(["0041:" + "00" * 16, "263A:" + "00" * 32], {0x41, 0x263A})
        with self.assertRaisesRegex(ValueError, "no glyph for code 1 \\(U\\+263A\\)"):
            glyph_sheet.sheet_glyphs(["0041:" + "00" * 16])

    def test_the_games_table_is_read_with_its_escapes_and_must_hold_256(self):
        entries = ['"\\""', '"\\\\"', '"☺"'] + ['"x"'] * 253
        table = glyph_sheet.read_glyph_table(
            "inline constexpr std::array<std::string_view, 256> pcGlyphsUnicode{" +
            ", ".join(entries) + "};")
        self.assertEqual(table[:3], ['"', "\\", "☺"])
        with self.assertRaisesRegex(ValueError, "holds 255 entries"):
            glyph_sheet.read_glyph_table("pcGlyphsUnicode{" + ", ".join(entries[1:]) + "};")

    def test_a_png_that_is_no_sheet_is_refused(self):
        other = glyph_sheet.sheet_png([bytes(16)] * 256).replace(
            b"\x00\x00\x00\x80\x00\x00\x01\x00", b"\x00\x00\x00\x40\x00\x00\x01\x00")
        with self.assertRaisesRegex(ValueError, "not a glyph sheet"):
            glyph_sheet.read_sheet(other)
        with self.assertRaisesRegex(ValueError, "not a PNG"):
            glyph_sheet.read_sheet(b"GIF89a")


if __name__ == "__main__":
    unittest.main()
