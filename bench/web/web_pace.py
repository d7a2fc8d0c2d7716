#!/usr/bin/env python3
"""Measures, in one run of the built page in headless Chromium, how long the page takes to
show the title, how long a key takes to show, and the length of an action frame and of a
delay unit, from the times the frames reach the page. Prints them beside the sizes of the
built files."""

import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "web"))
from browser import ROOT, SITE, Browser, Keys, Server  # noqa: E402
from terminal_game import TerminalGame  # noqa: E402

QUANS = 5  # for the action frame
TERMINAL_GAME = os.environ.get("ZK_TERMINAL_GAME", os.path.join(ROOT, "build", "src", "zarnkevot"))


def frames_between(browser, start, end):
    times = browser.driver.execute_script("return zkPage.figures.frames")
    return [t for t in times if start <= t <= end]


def now(browser):
    return browser.driver.execute_script("return performance.now()")


def intervals(times):
    return [b - a for a, b in zip(times, times[1:])]


def terminal_pace():
    """The same figures of the terminal build in a pseudo-terminal, from the times its
    frames are read: key to screen, action frame, delay unit."""
    directory = tempfile.mkdtemp(prefix="zk-terminal-pace-")
    game = TerminalGame(TERMINAL_GAME, directory)
    try:
        at = game.wait_text("GAME MENU", 0)
        game.send("1")
        for name in ("ALICE", "BOB"):
            at = game.wait_text("NAME:", at)
            game.send(name + "\r")
        at = game.wait_text("(Y/N):", at)
        game.send("Y\r")
        at = game.wait_text("Press 'P'", at)
        game.pump(0.5)
        keys = []
        for key in ["d", "4"] * 5:
            count = len(game.arrivals)
            sent = time.monotonic()
            game.send(key)
            while len(game.arrivals) == count:
                game.pump(1)
            keys.append((game.arrivals[count] - sent) * 1000)
            game.pump(0.3)

        def frames_after(key, seconds):
            count = len(game.arrivals)
            game.send(key)
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                game.pump(0.05)
            return [t * 1000 for t in game.arrivals[count:]]

        quan = []
        for key in ["s"] * QUANS:
            quan += intervals(frames_after(key, 1.5)[1:5])
        beam = frames_after("x", 4)
        return (statistics.median(keys), statistics.median(quan),
                statistics.median(intervals(beam)) / 0.8)
    finally:
        game.stop()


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

        # An action frame: player 1's QUAN shows one frame per action frame.
        quan = []
        for key in ["s"] * QUANS:
            start = now(browser)
            browser.keys(key)
            browser.wait_for(lambda: now(browser) - start > 1500, "the QUAN to end", 30)
            shown = frames_between(browser, start, now(browser))
            quan += intervals(shown[1:5])
        frame_ms = statistics.median(quan)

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
    print(f"  action frame           {frame_ms:8.1f} ms (median of {len(quan)} QUAN frames)")
    print(f"  delay unit             {unit_ms:8.1f} ms (median beam step / 0.8)")
    if os.access(TERMINAL_GAME, os.X_OK):
        key_t, frame_t, unit_t = terminal_pace()
        print("The terminal build in a pseudo-terminal, measured the same way")
        print(f"  key to screen          {key_t:8.1f} ms median")
        print(f"  action frame           {frame_t:8.1f} ms   page / terminal {frame_ms / frame_t:.2f}")
        print(f"  delay unit             {unit_t:8.1f} ms   page / terminal {unit_ms / unit_t:.2f}")
    print("Built files")
    total = 0
    for name in sorted(os.listdir(SITE)):
        size = os.path.getsize(os.path.join(SITE, name))
        total += size
        print(f"  {name:22} {size:8d} bytes")
    print(f"  {'all':22} {total:8d} bytes")


if __name__ == "__main__":
    main()
