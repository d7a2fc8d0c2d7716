#!/usr/bin/env python3
"""The page's drawing and start, before a change and after it, in one run:

- the renderer process's and its main thread's share of a core during a bout of continuous
  moves at 1200 x 800 and at 1920 x 1080 with 2 device pixels a CSS pixel, in headless
  Chromium, the two sites' bouts taken in turns, beside the same keys on a page that only
  takes them (what the keys cost the browser whatever page gets them);
- page load to title in headless Chromium and Firefox ESR, the page beside a minimal
  threaded WebAssembly page built the same way (emscripten, -pthread, PROXY_TO_PTHREAD, one
  tiny frame: the title's text), loads taken in turns;
- the picture's size in CSS pixels and the share of the window it fills at common sizes;
- what a visit downloads, raw and gzip-compressed.

    page_render.py BEFORE_SITE [--seconds N] [--rounds N] [--loads N]

BEFORE_SITE is the built site of the page before (e.g. a worktree of an older commit built
with its scripts/web-build.sh); the page after is build-web/site.
"""

import argparse
import gzip
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "pacing"))
from browser import ROOT, SITE, Browser, Keys  # noqa: E402
from firefox import Firefox  # noqa: E402
import pty_pace  # noqa: E402
from web_pace import descendants  # noqa: E402
from load_figures import WATCH  # noqa: E402

BOUT_SIZES = ((1200, 800, 1), (1920, 1080, 2))
# Window sizes a player has (a phone's at its own device pixel ratio), CSS pixels.
PICTURE_SIZES = ((390, 844, 3, True), (844, 390, 3, True), (1366, 768, 1, False),
                 (1440, 900, 1, False), (1920, 1080, 1, False))

MINIMAL_C = r"""
#include <emscripten.h>
int main(void) {
  MAIN_THREAD_EM_ASM({ document.getElementById('screen').textContent = 'Z A R N   K E V O T'; });
  return 0;
}
"""
# The same keys on a page that only takes them: what the browser spends on the benchmark's
# keys alone, whatever page gets them (the floor under both pages' figures).
KEYS_ALONE_HTML = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>keys</title></head>
<body><pre id="screen">GAME MENU</pre><script>
for (const type of ["keydown", "keyup"]) addEventListener(type, (e) => e.preventDefault());
</script></body></html>
"""
MINIMAL_HTML = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>minimal</title></head>
<body><pre id="screen"></pre><script src="minimal.js"></script></body></html>
"""


class FolderServer:
    """scripts/web_server.py (the isolation headers) on a free port for one folder."""

    def __init__(self, folder):
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "scripts", "web_server.py"), folder, "0"],
            stdout=subprocess.PIPE, text=True)
        self.url = self.process.stdout.readline().strip()

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()


def build_minimal(folder):
    with open(os.path.join(folder, "minimal.c"), "w") as f:
        f.write(MINIMAL_C)
    with open(os.path.join(folder, "index.html"), "w") as f:
        f.write(MINIMAL_HTML)
    subprocess.run(["emcc", "-O2", "-pthread", "-sPROXY_TO_PTHREAD", "-sPTHREAD_POOL_SIZE=2",
                    "-sENVIRONMENT=web,worker", "minimal.c", "-o", "minimal.js"],
                   cwd=folder, check=True,
                   env={**os.environ, "NODE_PATH": "/usr/share/nodejs"})


def renderer_times(browser):
    """{pid: (the process's CPU seconds, its main thread's)} of each renderer process."""
    times = {}
    for pid in descendants(browser.driver.service.process.pid):
        try:
            with open(f"/proc/{pid}/cmdline") as cmdline:
                if "--type=renderer" not in cmdline.read():
                    continue
            total = main = 0
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                    ns = int(stat.read().split()[0])
                total += ns
                if int(task) == pid:
                    main = ns
            times[pid] = (total / 1e9, main / 1e9)
        except OSError:
            pass
    return times


def bout_share(url, width, height, ratio, seconds, bout=True):
    """(renderer, its main thread) as shares of a core over a bout of continuous moves (or,
    with bout false, the same keys on a page that is no game)."""
    browser = Browser(tempfile.mkdtemp(prefix="zk-bench-render-"))
    try:
        browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": False})
        browser.driver.get(url)
        browser.wait_text("GAME MENU")
        if bout:
            browser.start_bout()
        time.sleep(0.5)
        before, start = renderer_times(browser), time.monotonic()
        keys = {"5": Keys.NUMPAD5, "2": Keys.NUMPAD2}
        pty_pace.play_bout(lambda key: browser.keys(keys.get(key, key)), time.sleep, seconds)
        after, wall = renderer_times(browser), time.monotonic() - start
    finally:
        browser.quit()
    used = {pid: (t - before.get(pid, (0, 0))[0], m - before.get(pid, (0, 0))[1])
            for pid, (t, m) in after.items()}
    total, main = max(used.values())  # the bout's page: the busiest renderer
    return total / wall, main / wall


def picture_sizes(url):
    """{(width, height): (CSS width, CSS height, share of the window)} on the title."""
    found = {}
    browser = Browser(tempfile.mkdtemp(prefix="zk-bench-render-"))
    try:
        for width, height, ratio, mobile in PICTURE_SIZES:
            browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": ratio,
                "mobile": mobile})
            browser.driver.get(url)
            browser.wait_text("GAME MENU")
            time.sleep(0.3)
            w, h = browser.driver.execute_script("""
                const r = document.getElementById('canvas').getBoundingClientRect();
                return [r.width, r.height];""")
            found[(width, height)] = (w, h, w * h / (width * height))
    finally:
        browser.quit()
    return found


def load_times(urls, loads):
    """{(browser, name): [ms from navigation to the title]}, the loads in turns."""
    chromium = Browser(tempfile.mkdtemp(prefix="zk-bench-render-"))
    firefox = Firefox()
    times = {}
    try:
        chromium.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                        {"source": f"({WATCH})()"})
        firefox.command("script.addPreloadScript", functionDeclaration=WATCH)
        for turn in range(loads + 1):  # the first round warms each browser's caches
            for name, url in urls.items():
                chromium.driver.get("about:blank")
                chromium.driver.get(url)
                ms = chromium.wait_for(lambda: chromium.driver.execute_script(
                    "return window.zkTitleAt || 0"), "the title")
                if turn:
                    times.setdefault(("Chromium", name), []).append(ms)
                firefox.open("about:blank")
                firefox.open(url)
                ms = firefox.wait_for(lambda: firefox.evaluate("window.zkTitleAt || 0"),
                                      "the title")
                if turn:
                    times.setdefault(("Firefox ESR", name), []).append(ms)
    finally:
        firefox.quit()
        chromium.quit()
    return times


def visit_files(site):
    """The files a visit asks for: index.html, the service worker and the version's files
    it keeps where the site has a version's folder, else every file."""
    folders = [n for n in os.listdir(site) if n.startswith("v-")]
    if not folders:
        return [os.path.join(site, n) for n in os.listdir(site)
                if os.path.isfile(os.path.join(site, n))]
    version = os.path.join(site, folders[0])
    names = os.listdir(version)
    # Where the service worker names what it keeps, that (a file fetched only on use is not).
    with open(os.path.join(site, "isolation-worker.js"), encoding="utf-8") as f:
        kept = re.search(r"^const site = (.*);$", f.read(), re.M)
    if kept:
        names = json.loads(kept.group(1))["files"]
    return [os.path.join(site, "index.html"), os.path.join(site, "isolation-worker.js")] + \
        [os.path.join(version, n) for n in names]


def site_size(site):
    raw = packed = 0
    for path in visit_files(site):
        with open(path, "rb") as f:
            data = f.read()
        raw += len(data)
        packed += len(gzip.compress(data, 9))
    return raw, packed


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("before")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--loads", type=int, default=7)
    args = parser.parse_args()
    minimal = tempfile.mkdtemp(prefix="zk-bench-minimal-")
    build_minimal(minimal)
    keys_alone = tempfile.mkdtemp(prefix="zk-bench-keys-")
    with open(os.path.join(keys_alone, "index.html"), "w") as f:
        f.write(KEYS_ALONE_HTML)
    servers = {name: FolderServer(folder) for name, folder in
               (("before", args.before), ("after", SITE), ("minimal", minimal),
                ("keys", keys_alone))}
    print(f"load average at the start: {load_average()} ({os.cpu_count()} cores)")
    try:
        shares = {}
        for _ in range(args.rounds):
            for width, height, ratio in BOUT_SIZES:
                for name in ("before", "after", "keys"):
                    shares.setdefault((width, height, ratio, name), []).append(
                        bout_share(servers[name].url, width, height, ratio, args.seconds,
                                   bout=name != "keys"))
        print(f"\nA bout of continuous moves, {args.seconds:.0f} s, headless Chromium, "
              f"{args.rounds} rounds in turns (median); share of one core")
        print(f"  {'window':22} {'page':10} {'renderer':>6} {'its main thread':>16}")
        for width, height, ratio in BOUT_SIZES:
            row = {}
            for name in ("before", "after", "keys"):
                runs = shares[(width, height, ratio, name)]
                row[name] = [statistics.median(r[i] for r in runs) for i in (0, 1)]
                label = "keys alone" if name == "keys" else name
                window = f"{width} x {height} at {ratio}x"
                print(f"  {window:22} {label:10} "
                      f"{row[name][0] * 100:5.1f}% {row[name][1] * 100:15.1f}%")
            print(f"  {'':22} {'ratio':10} {row['before'][0] / row['after'][0]:5.2f}x "
                  f"{row['before'][1] / row['after'][1]:15.2f}x  (before / after)")
            # What each page adds to what its keys cost the browser anyway.
            above = [[row[n][i] - row["keys"][i] for i in (0, 1)] for n in ("before", "after")]
            if min(above[1]) > 0:
                print(f"  {'':22} {'above keys':10} {above[0][0] / above[1][0]:5.2f}x "
                      f"{above[0][1] / above[1][1]:15.2f}x  (before / after, each less the "
                      f"keys alone)")

        times = load_times({n: servers[n].url for n in ("after", "before", "minimal")},
                           args.loads)
        print(f"\nPage load to title, ms (median of {args.loads}, in turns)")
        for browser in ("Chromium", "Firefox ESR"):
            medians = {n: statistics.median(times[(browser, n)]) for n in
                       ("after", "before", "minimal")}
            print(f"  {browser:12} after {medians['after']:6.0f}  before "
                  f"{medians['before']:6.0f}  minimal {medians['minimal']:6.0f}  "
                  f"after / minimal {medians['after'] / medians['minimal']:.2f}")

        print("\nThe picture on the title, CSS pixels, and the share of the window it fills")
        sizes = {n: picture_sizes(servers[n].url) for n in ("before", "after")}
        for width, height, ratio, _ in PICTURE_SIZES:
            cells = [f"{w:7.1f} x {h:6.1f} {share * 100:5.1f}%" for w, h, share in
                     (sizes[n][(width, height)] for n in ("before", "after"))]
            print(f"  {width:4} x {height:4} at {ratio}x   before {cells[0]}   after {cells[1]}")
    finally:
        for server in servers.values():
            server.stop()
    print("\nWhat a visit downloads")
    for name, site in (("before", args.before), ("after", SITE)):
        raw, packed = site_size(site)
        print(f"  {name:7} {raw:9d} bytes, {packed:8d} gzip-compressed")
    print(f"load average at the end: {load_average()}")


if __name__ == "__main__":
    main()
