"""Drives the built page in headless Chromium: a server with the isolation headers on a free
port, a fresh browser profile, and waits on what the screen element shows."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.common.exceptions import NoAlertPresentException, WebDriverException
from selenium.webdriver.common.keys import Keys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SITE = os.environ.get("ZK_WEB_SITE", os.path.join(ROOT, "build-web", "site"))
TIMEOUT = float(os.environ.get("ZK_WEB_TIMEOUT", "60"))


class Server:
    def __init__(self):
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "scripts", "web_server.py"), SITE, "0"],
            stdout=subprocess.PIPE, text=True)
        self.url = self.process.stdout.readline().strip()
        if not self.url.startswith("http://"):
            raise RuntimeError("the web server did not start")

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def descendants(pid):
    """The processes started, directly or not, by pid."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def chromium_path():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        found = shutil.which(name)
        if found:
            return found
    raise RuntimeError("no chromium on PATH")


def poll_until(predicate, failure, timeout=TIMEOUT, interval=0.02):
    """predicate()'s first true value; past timeout seconds, AssertionError(failure())."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(failure())
        time.sleep(interval)


class ScreenWaits:
    """Waits on what the page's screen element shows; the browser gives screen()."""

    def wait_for(self, predicate, what, timeout=TIMEOUT):
        return poll_until(predicate, lambda: f"timed out waiting for {what}; the screen "
                          f"shows:\n{self.screen()}", timeout)

    def wait_text(self, text, timeout=TIMEOUT):
        return self.wait_for(lambda: text in self.screen(), repr(text), timeout)


class Browser(ScreenWaits):
    """One browser with its own profile and download folder."""

    def __init__(self, downloads, extra_flags=(), prefs=None, binary=None):
        self.downloads = downloads
        self.profile = tempfile.mkdtemp(prefix="zk-web-profile-")
        options = webdriver.ChromeOptions()
        options.binary_location = binary or chromium_path()
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", f"--user-data-dir={self.profile}",
                 "--window-size=1200,800"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        flags.extend(extra_flags)
        for flag in flags:
            options.add_argument(flag)
        options.add_experimental_option("prefs", {
            "download.default_directory": downloads,
            "download.prompt_for_download": False,
            **(prefs or {}),
        })
        driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
        self.driver = webdriver.Chrome(service=Service(driver_path), options=options)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": downloads})

    def quit(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def screen(self):
        return self.driver.execute_script(
            "return document.getElementById('screen').textContent")

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def type_line(self, text):
        self.keys(text, Keys.ENTER)

    def start_bout(self, names=("ALICE", "BOB")):
        """From the game menu to a bout's first frame: a new game, both names, yes."""
        self.keys("1")
        for name in names:
            self.wait_text("NAME:")
            self.type_line(name)
        self.wait_text("(Y/N):")
        self.type_line("Y")
        self.wait_text("Press 'P'")

    def new_tab(self, url):
        """Opens url in a new tab of the same browser, which becomes the current one; returns
        its handle."""
        self.driver.switch_to.new_window("tab")
        self.driver.get(url)
        return self.driver.current_window_handle

    def to_tab(self, handle):
        self.driver.switch_to.window(handle)

    def reload(self):
        """Reloads the page as F5 does, saying yes when the page asks before it goes."""
        before = self.driver.execute_script("return performance.timeOrigin")
        self.driver.execute_script("setTimeout(() => location.reload(), 0)")
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            try:
                self.driver.switch_to.alert.accept()
            except NoAlertPresentException:
                pass
            try:
                if self.driver.execute_script("return performance.timeOrigin") != before:
                    return
            except WebDriverException:
                pass  # between the pages
            time.sleep(0.05)
        raise AssertionError("the page was not reloaded")

    def asks_before_leaving(self):
        """Whether the page would ask before it is left now."""
        return self.driver.execute_script("""
            const e = new Event('beforeunload', { cancelable: true });
            window.dispatchEvent(e);
            return e.defaultPrevented;""")

    def set_viewport(self, width, height):
        """Sizes the window so that the page itself gets width x height CSS pixels."""
        self.driver.set_window_size(width, height)
        inner = self.driver.execute_script("return [innerWidth, innerHeight]")
        self.driver.set_window_size(2 * width - inner[0], 2 * height - inner[1])
        self.wait_for(lambda: self.driver.execute_script("return [innerWidth, innerHeight]")
                      == [width, height], f"a page of {width} x {height}", 10)


class ServedSite(unittest.TestCase):
    """Tests of the built site, served once for the whole class (self.server)."""

    @classmethod
    def setUpClass(cls):
        cls.server = Server()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def open_browser(self, extra_flags=()):
        """A fresh Chromium with a download folder of its own, both gone after the test."""
        downloads = tempfile.mkdtemp(prefix="zk-web-downloads-")
        self.addCleanup(shutil.rmtree, downloads, True)
        browser = Browser(downloads, extra_flags)
        self.addCleanup(browser.quit)
        return browser


class OneBrowser(ServedSite):
    """One Chromium for the whole class (cls.browser), its downloads in a folder of its own."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.downloads = tempfile.mkdtemp(prefix="zk-web-downloads-")
        cls.browser = Browser(cls.downloads)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        shutil.rmtree(cls.downloads, ignore_errors=True)
        super().tearDownClass()


class OnePage(ServedSite):
    """A fresh Chromium on the site for each test (self.browser; its downloads in
    self.downloads)."""

    def setUp(self):
        self.browser = self.open_browser()
        self.downloads = self.browser.downloads
        self.browser.driver.get(self.server.url)
