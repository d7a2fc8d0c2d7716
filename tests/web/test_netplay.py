"""Two people apart: two headless Chromium browsers on this machine, one page the host, the
other the guest opened from the host's link. They meet by the room code through an MQTT
broker on loopback that the tests start (tests/web/local_broker.js, npm's aedes), or by the
two texts when it is stopped. No test names a public broker or STUN server: each page's
settings are the local broker and no STUN before anything is asked."""

import json
import os
import re
import subprocess
import unittest

from browser import ROOT, Keys, ServedSite
from page_play import PagePlay


class LocalBroker:
    def __init__(self):
        self.process = subprocess.Popen(
            ["node", os.path.join(ROOT, "tests", "web", "local_broker.js")],
            stdout=subprocess.PIPE, text=True, cwd=ROOT)
        self.url = self.process.stdout.readline().strip()
        if not self.url.startswith("ws://127.0.0.1:"):
            raise RuntimeError("the local broker did not start")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)

# WebRTC between two browsers of one machine with no STUN server: each page's candidates
# as plain addresses (not mDNS names), loopback ones included for a machine with no other.
WEBRTC_FLAGS = ("--disable-features=WebRtcHideLocalIpsWithMdns",
                "--allow-loopback-in-peer-connection")


class Player(PagePlay):
    """One browser and what its page shows (its screen read as PagePlay reads it)."""

    def __init__(self, test):
        self.test = test
        self.browser = test.open_browser(WEBRTC_FLAGS)
        self.quit = self.browser.quit

    def open(self, url):
        """Opens url with the settings of the tests: the local broker, no STUN server. They
        are set on a page of the site first, as a person sets them before asking."""
        site = self.test.server.url
        self.browser.driver.get(site + "index.html?settings")
        self.browser.wait_for(lambda: self.state("window.zkNetplay && 1"), "the panel")
        settings = {"brokers": self.test.broker.url, "ice": ""}
        self.state(f"zkNetplay.settings({json.dumps(settings)})")
        self.browser.driver.get(url)

    def state(self, expression):
        return self.browser.driver.execute_script(f"return {expression}")

    def value(self, element_id):
        return self.state(f"document.getElementById('{element_id}').value")

    def status(self):
        return self.state("document.getElementById('far-status').textContent")

    def click(self, element_id):
        self.browser.driver.find_element("id", element_id).click()

    def wait_status(self, text):
        self.browser.wait_for(lambda: text in self.status(), f"the panel to say {text!r}")

    def hp(self):
        """Both HP from the status block, also when a frame draws it shifted onto two rows."""
        found = re.findall(r"HP:\s*(-?\d+)", self.browser.screen())
        return (int(found[0]), int(found[1])) if len(found) == 2 else None


class NetplayTest(ServedSite):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.broker = LocalBroker()

    @classmethod
    def tearDownClass(cls):
        cls.broker.stop()
        super().tearDownClass()

    def setUp(self):
        self.host = Player(self)
        self.guest = Player(self)

    def host_link(self):
        host = self.host
        host.open(self.server.url)
        host.browser.wait_text("GAME MENU")
        host.click("far-host")
        return host.browser.wait_for(lambda: host.value("far-link"), "the link")

    def connect(self):
        host, guest = self.host, self.guest
        link = self.host_link()
        self.assertRegex(link, "^" + re.escape(self.server.url) + "#zk-room=[0-9A-Z]{4}-[0-9A-Z]{4}$")
        guest.open(link)
        host.wait_status("is connected")
        guest.wait_status("Connected")
        guest.browser.wait_text("GAME MENU")

    def step(self, player, key, fighter, change):
        """A step key on one page, seen on both: fighter's head moves by change columns."""
        before = self.host.heads()
        player.browser.keys(key)
        for page in (self.host, self.guest):
            page.browser.wait_for(
                lambda: (page.heads() or [0, 0])[fighter] == before[fighter] + change,
                f"fighter {fighter + 1} to step on both pages")

    def test_a_bout_between_two_pages_to_the_result_screen_on_both(self):
        host, guest = self.host, self.guest
        self.connect()
        # The guest's page runs no engine and offers no saves of its own.
        self.assertIsNone(guest.state("zkPage.keyRing"))
        self.assertFalse(guest.state("document.getElementById('save-list').offsetParent"))

        host.browser.keys("1")
        guest.browser.wait_text("ENTER PERSON 1 NAME:")
        guest.browser.type_line("MALLORY")  # player 1's name is the host's to type
        host.browser.type_line("ALICE")
        guest.browser.wait_text("ENTER PERSON 2 NAME:")
        self.assertIn(" ENTER PERSON 1 NAME:  ALICE", host.rows())
        guest.browser.type_line("BOB")
        guest.browser.wait_text("(Y/N):")
        self.assertIn(" ENTER PERSON 2 NAME:  BOB", host.rows())
        guest.browser.type_line("Y")
        for page in (host, guest):
            page.browser.wait_text("Press 'P'")
            page.browser.wait_for(page.heads, "both fighters standing")
        self.assertIn("ALICE       VS      BOB", host.browser.screen())

        # The guest's digits move player 2; the host's own do not while the guest is there.
        self.step(guest, Keys.NUMPAD4, 1, -1)
        self.step(guest, "6", 1, 1)
        host.browser.keys(Keys.NUMPAD4)
        self.step(host, "d", 0, 1)
        self.assertEqual(host.heads(), [6, 30])
        # Player 1's keys are not the guest's: its page says so and sends nothing, and the
        # host drops one that a changed page sends all the same.
        guest.browser.keys("s")
        guest.wait_status("your keys are the digits")
        dropped = host.state("zkNetplay.session.figures.dropped")
        guest.state("zkNetplay.session.channel.send(new Int32Array([115]).buffer)")
        host.browser.wait_for(lambda: host.state("zkNetplay.session.figures.dropped") > dropped,
                              "the guest's s to be dropped")
        for _ in range(9):
            self.step(host, "d", 0, 1)
            self.step(guest, Keys.NUMPAD4, 1, -1)
        self.step(guest, Keys.NUMPAD4, 1, -1)
        self.assertEqual(host.hp(), (300, 300))
        self.assertEqual(host.heads(), [15, 20])

        # Player 2 hits with QUAN from the guest's keyboard, then player 1 wins.
        guest.browser.keys("5")
        host.browser.wait_for(lambda: (host.hp() or (300, 300))[0] < 300, "the guest's QUAN")
        for _ in range(100):
            if "WINNER" in host.browser.screen():
                break
            hp = host.hp()
            if hp is None:
                host.browser.wait_for(lambda: "WINNER" in host.browser.screen() or host.hp(),
                                      "the bout")
                continue
            host.browser.keys("s")
            host.browser.wait_for(lambda: "WINNER" in host.browser.screen() or
                                  (host.hp() or hp)[1] < hp[1], "player 2 to be hit")
        for page in (host, guest):
            page.browser.wait_text("ALICE  IS THE WINNER!")
            page.browser.wait_text("4.EXIT")
        # The result screen's choices are digits: the guest's count.
        guest.browser.keys("2")
        for page in (host, guest):
            page.browser.wait_text("KILLS  2")

    def start_bout_from_the_host(self):
        host = self.host
        host.browser.keys("1")
        for name in ("ANN", "BEN", "Y"):
            host.browser.wait_for(lambda: host.state("zkPage.frame.mark.shape"), "a prompt")
            host.browser.type_line(name)
        host.browser.wait_text("Press 'P'")
        host.browser.wait_for(host.heads, "both fighters standing")

    def test_the_guest_leaves_mid_bout_and_the_host_keyboard_takes_player_2(self):
        host, guest = self.host, self.guest
        self.connect()
        self.start_bout_from_the_host()
        self.step(guest, Keys.NUMPAD4, 1, -1)
        guest.quit()  # the guest's browser closes
        host.wait_status("has left")
        self.step_host_only(Keys.NUMPAD4, 1, -1)
        self.step_host_only("d", 0, 1)
        self.assertEqual(host.heads(), [6, 28])

    def step_host_only(self, key, fighter, change):
        host = self.host
        before = host.heads()
        host.browser.keys(key)
        host.browser.wait_for(lambda: (host.heads() or [0, 0])[fighter] == before[fighter] + change,
                              f"fighter {fighter + 1} to step")

    def test_the_guest_page_says_when_the_host_leaves(self):
        self.connect()
        self.host.quit()
        self.guest.wait_status("The host has left the game.")


if __name__ == "__main__":
    unittest.main()
