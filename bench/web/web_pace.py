#!/usr/bin/env python3
"""Measures, in one run of the built page in headless Chromium, how long the page takes to
show the title and how long a key takes to show, then plays a bout of continuous moves and
prints the engine's worker's CPU as a share of one core and the length of the action frames
and delay units (median, p1, p99) from the times the frames reach the page; then the same
bout in the terminal build in a pseudo-terminal (bench/pacing/pty_pace.py), and the ratio of
the two. Prints the sizes of the built files last.

    web_pace.py [--seconds N]    (ZK_TERMINAL_GAME names the terminal build)"""

import argparse
import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "pacing"))
from browser import ROOT, SITE, Browser, Keys, Server, descendants  # noqa: E402
import pty_pace  # noqa: E402

TERMINAL_GAME = os.environ.get("ZK_TERMINAL_GAME", os.path.join(ROOT, "build", "src", "zarnkevot"))

# Keeps, beside each frame's time, what kind of frame it is for pty_pace: a DA JUE's banner,
# a later step of its beam (the banner stays on the screen until the frame ends), or another
# frame. The page knows nothing of it: its list of frame times is wrapped from outside.
WATCH_FRAMES = """
const figures = zkPage.figures;
figures.kinds = [];
figures.frames.push = function (t) {
  const f = zkPage.frame;
  let text = "";
  for (let i = 0; i < f.cells.length; i += 2) {
    text += (f.cells[i + 1] & 0x80) ? " " : String.fromCharCode(f.cells[i]);
  }
  const banner = text.includes("USE DA JUE");
  const last = figures.kinds.length ? figures.kinds[figures.kinds.length - 1] : "";
  figures.kinds.push(banner ? (last === "frame" || last === "" ? "banner" : "step")
                     : text.includes("Testing speed") ? "test" : "frame");
  figures.kindTimes = figures.kindTimes || [];
  figures.kindTimes.push(t);
  return Array.prototype.push.call(this, t);
};
"""


def now(browser):
    return browser.driver.execute_script("return performance.now()")


def worker_cpu_seconds(browser):
    """CPU time so far of the page's workers (the engine's thread and its key pump), and of
    the whole renderer process they run in."""
    workers = renderer = 0
    for pid in descendants(browser.driver.service.process.pid):
        try:
            with open(f"/proc/{pid}/cmdline") as cmdline:
                if "--type=renderer" not in cmdline.read():
                    continue
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/comm") as comm:
                    name = comm.read()
                with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                    ns = int(stat.read().split()[0])
                renderer += ns
                if name.startswith("DedicatedWorker"):
                    workers += ns
        except OSError:
            pass
    return workers / 1e9, renderer / 1e9


def page_pace(seconds):
    server = Server()
    downloads = tempfile.mkdtemp(prefix="zk-web-pace-")
    browser = Browser(downloads)
    try:
        browser.driver.get(server.url)
        browser.wait_text("Z A R N   K E V O T")
        title_ms = browser.driver.execute_script("return zkPage.figures.firstFrame")
        browser.wait_text("GAME MENU")
        browser.driver.execute_script(WATCH_FRAMES)
        browser.start_bout()

        # Key to screen: steps in idle frames, each shown by the next frame; five steps in and
        # five back, so the bout starts where the terminal's does.
        browser.driver.execute_script("zkPage.figures.keyToScreen = []")
        for key in ["d", Keys.NUMPAD4] * 5 + ["a", Keys.NUMPAD6] * 5:
            count = browser.driver.execute_script("return zkPage.figures.keyToScreen.length")
            browser.keys(key)
            browser.wait_for(lambda: browser.driver.execute_script(
                "return zkPage.figures.keyToScreen.length") > count, "the step")
        key_ms = browser.driver.execute_script("return zkPage.figures.keyToScreen")

        time.sleep(0.3)
        bout_from = now(browser) / 1000
        cpu0, renderer0 = worker_cpu_seconds(browser)
        wall0 = time.monotonic()
        keys = {"5": Keys.NUMPAD5, "2": Keys.NUMPAD2}
        pty_pace.play_bout(lambda key: browser.keys(keys.get(key, key)), time.sleep, seconds)
        time.sleep(0.5)
        cpu1, renderer1 = worker_cpu_seconds(browser)
        wall = time.monotonic() - wall0
        bout_to = now(browser) / 1000
        times = browser.driver.execute_script("return zkPage.figures.kindTimes")
        kinds = browser.driver.execute_script("return zkPage.figures.kinds")
    finally:
        browser.quit()
        server.stop()
    marks = [(t / 1000, kind) for t, kind in zip(times, kinds)]
    tested = next(i for i, (_, kind) in enumerate(marks) if kind == "test")
    tested_seconds = marks[tested + 1][0] - marks[tested][0]
    frames, units = pty_pace.pace_of(marks, bout_from, bout_to)
    return {"title": title_ms, "keys": key_ms, "cpu": (cpu1 - cpu0) / wall,
            "renderer": (renderer1 - renderer0) / wall, "frames": frames, "units": units,
            "tested": tested_seconds}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=15.0)
    args = parser.parse_args()
    page = page_pace(args.seconds)
    print("Pace of the page in headless Chromium")
    print(f"  page load to title     {page['title']:8.1f} ms")
    print(f"  key to screen          {statistics.median(page['keys']):8.1f} ms median, "
          f"{max(page['keys']):.1f} ms at most ({len(page['keys'])} keys)")
    print(f"  the whole renderer process during the bout: {page['renderer'] * 100:.1f}% of a core")
    print(f"A bout of continuous moves, {args.seconds:.0f} s, the page against the terminal build "
          "in a pseudo-terminal, one after the other")
    print("  (CPU: the page's workers, the terminal game's threads)")
    print(pty_pace.HEADER)
    line, page_frame, page_unit = pty_pace.row("page, Chromium", page["cpu"], page["frames"],
                                               page["units"], page["tested"])
    print(line, flush=True)
    if os.access(TERMINAL_GAME, os.X_OK):
        line, frame, unit = pty_pace.row("terminal", *pty_pace.run_terminal(TERMINAL_GAME,
                                                                            args.seconds))
        print(line)
        print(f"  page / terminal median: frame {page_frame / frame:.3f}, unit {page_unit / unit:.3f}")
    print("Built files")
    total = 0
    for name in sorted(os.listdir(SITE)):
        size = os.path.getsize(os.path.join(SITE, name))
        total += size
        print(f"  {name:22} {size:8d} bytes")
    print(f"  {'all':22} {total:8d} bytes")


if __name__ == "__main__":
    main()
