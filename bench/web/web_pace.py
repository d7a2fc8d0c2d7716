#!/usr/bin/env python3
"""Measures, in one run of the built page in headless Chromium, how long the page takes to
show the title, how long a key takes to show, and the length of an action frame and of a
delay unit, from the times the frames reach the page. Prints them beside the sizes of the
built files."""

import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "web"))
from browser import SITE, Browser, Keys, Server  # noqa: E402


def frames_between(browser, start, end):
    times = browser.driver.execute_script("return zkPage.figures.frames")
    return [t for t in times if start <= t <= end]


def now(browser):
    return browser.driver.execute_script("return performance.now()")


def intervals(times):
    return [b - a for a, b in zip(times, times[1:])]


def main():
    server = Server()
    downloads = tempfile.mkdtemp(prefix="zk-web-pace-")
    browser = Browser(downloads)
    try:
        browser.driver.get(server.url)
        browser.wait_text("Z A R N   K E V O T")
        title_ms = browser.driver.execute_script("return zkPage.figures.firstFrame")
        browser.wait_text("GAME MENU")
        browser.keys("1")
        for name in ("ALICE", "BOB"):
            browser.wait_text("NAME:")
            browser.type_line(name)
        browser.wait_text("(Y/N):")
        browser.type_line("Y")
        browser.wait_text("Press 'P'")

        # Key to screen: steps in idle frames, each shown by the next frame.
        browser.driver.execute_script("zkPage.figures.keyToScreen = []")
        for key in ["d", Keys.NUMPAD4] * 5:
            count = browser.driver.execute_script("return zkPage.figures.keyToScreen.length")
            browser.keys(key)
            browser.wait_for(lambda: browser.driver.execute_script(
                "return zkPage.figures.keyToScreen.length") > count, "the step")
        key_ms = browser.driver.execute_script("return zkPage.figures.keyToScreen")

        # An action frame: QUAN shows one frame per action frame.
        start = now(browser)
        browser.keys("s")
        browser.wait_for(lambda: "☻" in browser.screen() or "/" in browser.screen(), "QUAN")
        browser.wait_for(lambda: now(browser) - start > 3000, "the QUAN to end", 30)
        quan = frames_between(browser, start, now(browser))
        frame_ms = statistics.median(intervals(quan[1:5]))

        # A delay unit: each step of player 1's DA JUE beam is 0.3 + 0.5 units while player 2
        # stands at column 25 or further right, as after the five steps above.
        start = now(browser)
        browser.keys("x")
        browser.wait_text("USE DA JUE")
        browser.wait_for(lambda: now(browser) - start > 4000, "the beam to end", 30)
        beam = intervals(frames_between(browser, start, now(browser)))
        unit_ms = statistics.median(beam) / 0.8
    finally:
        browser.quit()
        server.stop()

    print("Pace of the page in headless Chromium")
    print(f"  page load to title     {title_ms:8.1f} ms")
    print(f"  key to screen          {statistics.median(key_ms):8.1f} ms median, "
          f"{max(key_ms):.1f} ms at most ({len(key_ms)} keys)")
    print(f"  action frame           {frame_ms:8.1f} ms (QUAN frames {len(quan)})")
    print(f"  delay unit             {unit_ms:8.1f} ms (median beam step / 0.8)")
    print("Built files")
    total = 0
    for name in sorted(os.listdir(SITE)):
        size = os.path.getsize(os.path.join(SITE, name))
        total += size
        print(f"  {name:22} {size:8d} bytes")
    print(f"  {'all':22} {total:8d} bytes")


if __name__ == "__main__":
    main()
