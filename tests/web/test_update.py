"""An update on a plain static host: version A visited, version B copied over it, and one
reload gives every file of B (the page, its modules, the engine's script and WebAssembly),
never a mix; the service worker keeps B whole and drops A."""

import os
import shutil
import tempfile
import time
import unittest

from browser import Browser
from plain_host import KEPT, SEEN, PlainHost, copy_over, make_version


class UpdateTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="zk-web-update-")
        self.addCleanup(shutil.rmtree, self.work, True)
        self.versions = {m: make_version(os.path.join(self.work, m), m) for m in "AB"}
        self.assertNotEqual(self.versions["A"], self.versions["B"])
        self.served = os.path.join(self.work, "host")
        copy_over(os.path.join(self.work, "A"), self.served)
        self.host = PlainHost(self.served)
        self.addCleanup(self.host.stop)
        self.browser = Browser(os.path.join(self.work, "downloads"))
        self.addCleanup(self.browser.quit)

    def started(self, marker):
        """What the page asked for once it shows the title; it must all be one version's."""
        b = self.browser
        b.wait_text("Z A R N   K E V O T")
        seen = b.driver.execute_script(f"return {SEEN}")
        self.assertEqual((seen["engine"], seen["page"]), (marker, marker))
        folders = {url[len(self.host.url):].split("/")[0] for url in seen["urls"]
                   if url.startswith(self.host.url) and "/" in url[len(self.host.url):]}
        self.assertEqual(folders, {self.versions[marker]}, seen["urls"])
        names = {url.rsplit("/", 1)[1] for url in seen["urls"]}
        for needed in ("zarnkevot.js", "zarnkevot.wasm", "page.js",
                       "unifont-cp437.png"):
            self.assertIn(needed, names)
        return seen

    def kept(self):
        return self.browser.driver.execute_script(f"return {KEPT}")

    def test_one_reload_after_an_update_gives_all_of_the_new_version(self):
        b = self.browser
        b.driver.get(self.host.url)
        self.started("A")
        b.wait_for(lambda: self.kept() == [f"zarnkevot-{self.versions['A'][2:]}"],
                   "version A kept whole")
        # The host's times are whole seconds: B's files must be newer than what was served.
        time.sleep(1.1)
        copy_over(os.path.join(self.work, "B"), self.served)
        b.reload()
        seen = self.started("B")
        self.assertTrue(seen["controlled"])
        b.wait_for(lambda: self.kept() == [f"zarnkevot-{self.versions['B'][2:]}"],
                   "version B kept whole, A dropped")


if __name__ == "__main__":
    unittest.main()
