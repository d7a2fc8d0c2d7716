#!/usr/bin/env python3
"""Measures the help screen's cell in device pixels on the built page in headless Chromium,
with the page at 700 x 500 and at 1280 x 800 CSS pixels (device pixel ratio 1), as a player
who opens the help there sees it."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "web"))
from browser import Browser, Server  # noqa: E402

# The cell in device pixels at its whole scale: the canvas's own where the picture is smoothed,
# else as shown (the canvas then holds one pixel a font pixel, enlarged by the style).
CELL = """const c = document.getElementById('canvas'), f = zkPage.frame;
    const r = c.getBoundingClientRect();
    const k = c.classList.contains('smooth') ? 1 : r.width * devicePixelRatio / c.width;
    return f.mode === 2 && [k * c.width / f.width, k * c.height / f.height];"""


def main():
    server = Server()
    browser = Browser(tempfile.mkdtemp(prefix="zk-web-cells-"))
    try:
        browser.driver.get(server.url)
        print("Help screen's cell (80 x 30 cells) in device pixels")
        for width, height in ((700, 500), (1280, 800)):
            browser.set_viewport(width, height)
            browser.wait_text("GAME MENU")
            browser.keys("3")
            w, h = browser.wait_for(lambda: browser.driver.execute_script(CELL), "the help")
            print(f"  page {width:4} x {height:3}     {w:5.1f} x {h:5.1f}")
            browser.keys(" ")
    finally:
        browser.quit()
        server.stop()


if __name__ == "__main__":
    main()
