"""The screen as the page draws it, read back from the canvas in device pixels: every cell is
its glyph's bits from the glyph sheet, enlarged by a whole number of device pixels (the
40-column screens twice as wide), in two colours and nothing between them."""

import base64
import os
import shutil
import sys
import tempfile
import unittest

from browser import Browser, ROOT, SITE, Server

sys.path.insert(0, os.path.join(ROOT, "scripts"))
import glyph_sheet  # noqa: E402


def read_sheet():
    with open(os.path.join(SITE, "unifont-cp437.png"), "rb") as f:
        return glyph_sheet.read_sheet(f.read())


def cell_faults(shot, rect, text, glyphs, background):
    """What differs between the screenshot's picture of the grid and the glyphs of its text:
    in each cell the glyph's unlit pixels in the background, its lit pixels in one other
    colour. rect is the grid's (left, top, width, height) in device pixels."""
    width, _, channels, rows = shot
    lines = text.split("\n")
    left, top, grid_width, grid_height = rect
    cell_w, cell_h = grid_width // len(lines[0]), grid_height // len(lines)
    scale_x, scale_y = cell_w // 8, cell_h // 16
    faults = []

    def colour(x, y):
        at = (left + x) * channels
        return tuple(rows[top + y][at:at + 3])

    def cell_fault(r, c, bits):
        inks = set()
        for y in range(cell_h):
            for x in range(cell_w):
                seen = colour(c * cell_w + x, r * cell_h + y)
                if bits[y // scale_y] >> (7 - x // scale_x) & 1:
                    inks.add(seen)
                elif seen != background:
                    return f"pixel {x},{y} is {seen}, not the background"
        if background in inks or len(inks) > 1:
            return f"lit pixels in {inks}"
        return None

    for r, line in enumerate(lines):
        for c, ch in enumerate(line):
            fault = cell_fault(r, c, glyphs[glyph_sheet.code_of(ch)])
            if fault:
                faults.append(f"row {r + 1} column {c + 1} {ch!r}: {fault}")
            if len(faults) >= 3:
                return faults
    return faults


class GlyphScreenTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server()
        cls.glyphs = read_sheet()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def open_page(self, ratio):
        downloads = tempfile.mkdtemp(prefix="zk-web-downloads-")
        self.addCleanup(shutil.rmtree, downloads, True)
        browser = Browser(downloads)
        self.addCleanup(browser.quit)
        browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 1280, "height": 800, "deviceScaleFactor": ratio, "mobile": False})
        browser.driver.get(self.server.url)
        return browser

    def shown_grid(self, browser, ratio):
        """The grid's place in device pixels and its text, once the canvas fits its frame."""
        def settled():
            state = browser.driver.execute_script("""
                const c = document.getElementById('canvas'), f = zkPage.frame;
                const r = c.getBoundingClientRect();
                return f && f.width ? [r.left, r.top, r.width, r.height, c.width, c.height,
                    f.width, f.height, devicePixelRatio, c.classList.contains('smooth')] : null;""")
            # The canvas follows a change of mode at the frame after it.
            return state if state and state[4] % (state[6] * cell_width(state[6])) == 0 and \
                state[5] % (state[7] * 16) == 0 else None

        state = browser.wait_for(settled, "the screen to be laid out")
        _, _, shown_w, _, device_w, device_h, columns, rows_, shown_ratio, smooth = state
        self.assertEqual(shown_ratio, ratio)
        held = device_w // (columns * cell_width(columns))
        self.assertGreaterEqual(held, 1)
        self.assertEqual((device_w, device_h), (columns * cell_width(columns) * held,
                                                rows_ * 16 * held), "whole canvas pixels")
        # Unsmoothed, the canvas is shown at whole device pixels a canvas pixel.
        scale = held if smooth else round(shown_w * ratio / device_w) * held
        if not smooth:
            self.assertEqual(shown_w * ratio, device_w * scale / held, "whole device pixels")
        # The shown picture may be enlarged further, smoothed, to fill the room; what the
        # canvas holds is the sheet's glyphs at whole canvas pixels. The pixels and the text
        # must show one frame: a frame that came between them is taken again.
        for _ in range(5):
            before = browser.screen()
            data = browser.driver.execute_script(
                "return document.getElementById('canvas').toDataURL('image/png')")
            text = browser.screen()
            if text == before:
                break
        shot = glyph_sheet.read_png(base64.b64decode(data.split(",", 1)[1]))
        return shot, (0, 0, device_w, device_h), text, scale

    def check_screen(self, browser, ratio, background):
        shot, (left, top, width, height), text, scale = self.shown_grid(browser, ratio)
        self.assertEqual(cell_faults(shot, (left, top, width, height), text, self.glyphs,
                                     background), [])
        return text, scale

    def test_title_bout_and_help_are_the_sheets_glyphs_at_whole_device_pixels(self):
        grey, black = (170, 170, 170), (0, 0, 0)
        scales = []
        for ratio in (1, 2):
            with self.subTest(ratio=ratio):
                b = self.open_page(ratio)
                b.wait_text("GAME  START...")
                text, scale = self.check_screen(b, ratio, grey)
                self.assertIn("Z A R N   K E V O T", text)
                scales.append(scale)
        self.assertLess(scales[0], scales[1], "twice the device pixels, a larger scale")

        b.wait_text("GAME MENU")
        b.keys("3")
        b.wait_text("PRESS ANY KEYS TO RETURN.")
        text, _ = self.check_screen(b, 2, black)
        self.assertEqual(len(text.split("\n")[0]), 80)
        b.keys(" ")

        b.wait_text("GAME MENU")
        b.keys("1")
        for prompt, answer in (("ENTER PERSON 1 NAME:", "ADA"), ("ENTER PERSON 2 NAME:", "BOB"),
                               ("(Y/N):", "Y")):
            b.wait_text(prompt)
            b.type_line(answer)
        b.wait_text("Press 'P'")
        b.wait_for(lambda: sum(b.screen().count(h) for h in "☺☻") == 2, "both heads")
        text, _ = self.check_screen(b, 2, grey)
        for drawn in ("☺", "☼", "▒", "█"):
            self.assertIn(drawn, text)


def cell_width(columns):
    """Font pixels across a cell: 40-column screens double them."""
    return 16 if columns <= 40 else 8


if __name__ == "__main__":
    unittest.main()
