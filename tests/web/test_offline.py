"""Play without a network after the first visit: the host stopped, the page still starts from
what its service worker kept, plays a bout, saves a game and finds it again."""

import os
import shutil
import tempfile
import unittest

from browser import Browser
from page_play import LISTED, PagePlay
from plain_host import KEPT, SEEN, PlainHost, copy_over, make_version


class OfflineTest(PagePlay, unittest.TestCase):
    def setUp(self):
        work = tempfile.mkdtemp(prefix="zk-web-offline-")
        self.addCleanup(shutil.rmtree, work, True)
        version = make_version(os.path.join(work, "site"), "A")
        copy_over(os.path.join(work, "site"), os.path.join(work, "host"))
        self.host = PlainHost(os.path.join(work, "host"))
        self.browser = Browser(os.path.join(work, "downloads"))
        self.addCleanup(self.browser.quit)
        self.browser.driver.get(self.host.url)
        self.browser.wait_text("GAME MENU")
        self.browser.wait_for(lambda: self.page_state(KEPT) == [f"zarnkevot-{version[2:]}"],
                              "the version kept whole")
        self.host.stop()

    def test_the_page_starts_plays_and_keeps_its_saves_without_the_host(self):
        b = self.browser
        b.driver.get(self.host.url)
        self.start_bout("ADA", "BOB")
        self.assertTrue(self.page_state("crossOriginIsolated"))
        self.assertEqual(self.page_state(SEEN)["engine"], "A")
        self.step_closer(10)
        full = self.numbers("HP")
        b.keys("s")
        b.wait_for(lambda: (self.numbers("HP") or full)[1] < full[1], "player 2 to be hit")
        b.wait_for(self.heads, "the move to end")
        hp = self.numbers("HP")
        self.save_as("OFFLINE")
        self.knock_out_player2()
        b.reload()
        b.wait_text("GAME MENU")
        b.wait_for(lambda: "OFFLINE.ZKF" in self.page_state(LISTED), "the save listed")
        self.start_bout("CY", "DI")
        self.load("OFFLINE")
        b.wait_text("Press 'P'")
        b.wait_for(lambda: self.numbers("HP") == hp, "the saved HP")


if __name__ == "__main__":
    unittest.main()
