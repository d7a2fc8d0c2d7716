"""Two people apart: two headless Chromium browsers on this machine, one page the host, the
other the guest opened from the host's link. They meet by the room code through an MQTT
broker on loopback that the tests start (tests/web/local_broker.js, npm's aedes), or by the
two texts when it is stopped. No test names a public broker or STUN server: each page's
settings are the local broker and no STUN before anything is asked."""

import json
import os
import re
import signal
import subprocess
import unittest

from browser import ROOT, Keys, ServedSite
from page_play import PagePlay


def descendants(pid):
    """The ids of every process under pid, from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
            except (OSError, ValueError, IndexError):
                continue
            children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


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

    def whose(self):
        return self.state("document.getElementById('far-whose').textContent")

    def people(self):
        return self.state("[...document.querySelectorAll('#far-people li')]"
                          ".map(e => e.textContent)")

    def kill(self):
        """Ends the browser at once, as a crash or a pulled plug does: every process under its
        driver gets SIGKILL, so the page says nothing more."""
        driver_pid = self.browser.driver.service.process.pid
        for pid in descendants(driver_pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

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
        # The main menu is the host's: the guest's 4 does not end the host's game.
        guest.browser.wait_for(lambda: "host chooses" in guest.whose(), "whose choice it is")
        guest.browser.keys("4")
        guest.state("zkNetplay.session.channel.send(new Int32Array([52]).buffer)")

        host.browser.keys("1")
        guest.browser.wait_text("ENTER PERSON 1 NAME:")
        guest.browser.type_line("MALLORY")  # player 1's name is the host's to type
        host.browser.type_line("ALICE")
        guest.browser.wait_text("ENTER PERSON 2 NAME:")
        self.assertIn(" ENTER PERSON 1 NAME:  ALICE", host.rows())
        guest.browser.type_line("BOB")
        guest.browser.wait_text("(Y/N):")
        self.assertIn(" ENTER PERSON 2 NAME:  BOB", host.rows())
        guest.browser.type_line("Y")  # the start question is the host's
        host.browser.type_line("Y")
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
        # Player 1's keys are not the guest's: its page says so and sends nothing, and one
        # that a changed page sends all the same moves nothing.
        guest.browser.keys("s")
        guest.wait_status("your keys are the digits")
        guest.state("zkNetplay.session.channel.send(new Int32Array([100]).buffer)")
        self.step(guest, Keys.NUMPAD4, 1, -1)
        self.assertEqual(host.heads(), [6, 29])
        for _ in range(9):
            self.step(host, "d", 0, 1)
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
        # The result screen's choices are the host's; the guest's page says so.
        guest.browser.wait_for(lambda: "host chooses what comes next" in guest.whose(),
                               "whose choice it is")
        guest.state("zkNetplay.session.channel.send(new Int32Array([52]).buffer)")
        host.browser.keys("2")
        for page in (host, guest):
            page.browser.wait_text("KILLS  2")
        self.assertIn("is connected", host.status())
        self.assertFalse(host.state("zkPage.ended"))
        # The figures: bytes a frame the guest got, for the network benchmark's table.
        figures = guest.state("zkNetplay.session.figures")
        print(f"\n  {figures['frames']} frames, {figures['bytes'] / figures['frames']:.1f} "
              "bytes a frame to the guest", end=" ")

    def start_bout_from_the_host(self):
        host = self.host
        host.browser.keys("1")
        for name in ("ANN", "BEN", "Y"):
            host.browser.wait_for(lambda: host.state("zkPage.frame.mark.shape"), "a prompt")
            host.browser.type_line(name)
        host.browser.wait_text("Press 'P'")
        host.browser.wait_for(host.heads, "both fighters standing")

    def test_a_killed_guest_is_noticed_the_bout_waits_and_the_guest_rejoins(self):
        host, guest = self.host, self.guest
        self.connect()
        link = host.value("far-link")
        self.start_bout_from_the_host()
        self.step(guest, Keys.NUMPAD4, 1, -1)
        killed_at = host.state("performance.now()")
        guest.kill()
        host.wait_status("link is gone")
        noticed = host.state("zkNetplay.hosting.times.lost") - killed_at
        self.assertLess(noticed, 5000)
        host.browser.wait_text("1.CONTINUE")  # the bout is paused for player 2
        print(f"\n  the killed guest noticed after {noticed:.0f} ms", end=" ")

        again = Player(self)
        again.open(link)
        host.wait_status("is back")
        again.browser.wait_text("1.CONTINUE")
        self.guest = again
        again.browser.keys("1")
        host.browser.wait_for(lambda: "1.CONTINUE" not in host.browser.screen() or host.heads(),
                              "the bout to go on")
        host.browser.wait_for(host.heads, "both fighters standing")
        self.step(again, Keys.NUMPAD4, 1, -1)
        self.assertEqual(host.heads(), [5, 28])

    def test_the_host_stops_and_the_guest_page_says_so(self):
        self.connect()
        self.host.click("far-stop")
        self.guest.wait_status("The host has left the game.")
        self.host.wait_status("You have stopped playing together")

    def test_a_watcher_sees_the_frames_and_its_keys_change_nothing(self):
        host, guest = self.host, self.guest
        self.connect()
        watcher = Player(self)
        watcher.open(host.value("far-link"))
        watcher.wait_status("you are watching")
        watcher.browser.wait_text("GAME MENU")
        host.browser.wait_for(lambda: len(host.people()) == 2, "two people listed")
        self.assertTrue(host.people()[0].startswith("Player 2"), host.people())
        self.assertTrue(host.people()[1].startswith("Watching"), host.people())
        self.start_bout_from_the_host()
        watcher.browser.wait_text("Press 'P'")
        # The watcher's keys, and those a changed page sends, go nowhere.
        watcher.browser.keys(Keys.NUMPAD4, "p")
        watcher.state("zkNetplay.session.channel.send(new Int32Array([52]).buffer)")
        self.step(guest, Keys.NUMPAD4, 1, -1)
        watcher.browser.wait_for(lambda: watcher.heads() == host.heads(), "the same frame")
        self.assertEqual(host.heads(), [5, 29])
        sent = [p["session"]["figures"]["bytes"] for p in host.state(
            "[...zkNetplay.hosting.peers.values()].map(p => ({ session: { figures: "
            "p.session.figures } }))")]
        print(f"\n  bytes to the guest and the watcher: {sent}", end=" ")


class NetplayWithoutBrokerTest(ServedSite):
    """The broker stopped: the pages say the code cannot work and meet by the two texts."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.broker = LocalBroker()
        cls.broker.stop()  # its port, with nothing listening on it

    def test_the_two_texts_when_no_broker_answers(self):
        host, guest = Player(self), Player(self)
        host.open(self.server.url)
        host.browser.wait_text("GAME MENU")
        host.click("far-host")
        host.wait_status("No signalling network could be reached")
        link = host.browser.wait_for(lambda: host.value("far-link"), "the link")
        self.assertTrue(link.startswith(self.server.url + "#zk-join="), link)
        guest.open(link)
        answer = guest.browser.wait_for(lambda: guest.value("far-reply"), "the answer text")
        host.browser.driver.find_element("id", "far-answer").send_keys(answer)
        host.click("far-connect")
        host.wait_status("is connected")
        guest.wait_status("Connected")
        guest.browser.wait_text("GAME MENU")
        host.browser.keys("1")
        guest.browser.wait_text("ENTER PERSON 1 NAME:")


if __name__ == "__main__":
    unittest.main()
