"""Page load to title in headless Chromium and headless Firefox ESR, side by side on one
server: the time from the start of the navigation (performance.now() = 0) to the first
change of the screen element that shows the title, recorded in the page by a script that
each browser runs before the page's own. Also the help screen's cell at 700 x 500 and
1280 x 800 and the glyph sheet's size.

Usage: load_figures.py [LOADS]   (the built site in build-web/site)
"""

import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "web"))
from browser import Browser, SITE, Server  # noqa: E402
from firefox import Firefox  # noqa: E402

TITLE = "Z A R N   K E V O T"

# Before the page's own scripts: note when the screen element first holds the title.
WATCH = """() => {
  const seen = () => {
    const screen = document.getElementById('screen');
    if (!window.zkTitleAt && screen && screen.textContent.includes(%r)) {
      window.zkTitleAt = performance.now();
    }
  };
  new MutationObserver(seen).observe(document, {subtree: true, childList: true,
                                                characterData: true});
}""" % TITLE


def chromium_load(browser, url):
    browser.driver.get("about:blank")
    browser.driver.get(url)
    return browser.wait_for(lambda: browser.driver.execute_script(
        "return window.zkTitleAt || 0"), "the title")


def firefox_load(browser, url):
    browser.open(url)
    return browser.wait_for(lambda: browser.evaluate("window.zkTitleAt || 0"), "the title")


def help_cell(browser, url, width, height):
    """The help screen's cell in device pixels in a window of width x height."""
    browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
    browser.driver.get(url)
    browser.wait_for(lambda: "GAME MENU" in browser.screen(), "the menu")
    browser.keys("3")
    size = browser.wait_for(lambda: browser.driver.execute_script("""
        const c = document.getElementById('canvas'), f = zkPage.frame;
        const r = c.getBoundingClientRect();
        const k = c.classList.contains('smooth') ? 1 : r.width * devicePixelRatio / c.width;
        return f.width === 80 && Math.abs(c.width * 3 - c.height * 4) <= 4 ?
            [k * c.width / 80, k * c.height / 30] : null;"""),
        "the help screen")
    browser.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    return " x ".join(f"{v:g}" for v in size)


def main():
    loads = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    server = Server()
    downloads = tempfile.mkdtemp(prefix="zk-web-downloads-")
    chromium = Browser(downloads)
    firefox = Firefox()
    try:
        chromium.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                        {"source": f"({WATCH})()"})
        firefox.command("script.addPreloadScript", functionDeclaration=WATCH)
        times = {"Chromium": [], "Firefox ESR": []}
        for _ in range(loads):  # in turns, so that a busy moment of the machine hits both
            times["Chromium"].append(chromium_load(chromium, server.url))
            times["Firefox ESR"].append(firefox_load(firefox, server.url))
        for name, values in times.items():
            print(f"page load to title, {name}: median {statistics.median(values):.0f} ms "
                  f"(min {min(values):.0f}, max {max(values):.0f}, {loads} loads)")
        ratio = statistics.median(times["Firefox ESR"]) / statistics.median(times["Chromium"])
        print(f"Firefox ESR / Chromium: {ratio:.2f}")
        for width, height in ((700, 500), (1280, 800)):
            print(f"help screen's cell at {width} x {height}: "
                  f"{help_cell(chromium, server.url, width, height)} device pixels")
        sheet = os.path.join(SITE, "unifont-cp437.png")
        print(f"glyph sheet {os.path.basename(sheet)}: {os.path.getsize(sheet)} bytes")
    finally:
        firefox.quit()
        chromium.quit()
        server.stop()
        os.rmdir(downloads)


if __name__ == "__main__":
    sys.exit(main())
