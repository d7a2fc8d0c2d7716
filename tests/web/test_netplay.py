"""Two people apart: headless browsers, each in a network namespace of its own (netlab.py),
one page the host, the others guests opened from the host's link; what they send each other
crosses the lab's wirefilter. They meet by the room code through an MQTT broker that the
test starts inside the lab (Mosquitto over WebSockets), or by the two texts when it is
stopped. No test names a public broker or STUN server: each page's settings are the lab's
broker and no STUN before anything is asked."""

import ipaddress
import json
import re
import unittest

from browser import Keys
from netlab import LabTest, offer_addresses
from page_play import PagePlay


class Player(PagePlay):
    """One browser in a namespace of its own (kind "chromium" or "firefox") and what its
    page shows (its screen read as PagePlay reads it)."""

    def __init__(self, test, role, side="far", kind="chromium"):
        self.test = test
        namespace = test.pages.namespace(role, side)
        self.url = namespace.site_url
        self.browser = (test.pages.firefox if kind == "firefox" else
                        test.pages.chromium)(namespace)
        self.quit = self.browser.quit
        self.kill = self.browser.kill  # at once, as a crash or a pulled plug: no goodbye

    def go(self, url):
        if hasattr(self.browser, "driver"):
            self.browser.driver.get(url)
        else:
            self.browser.open(url)

    def open(self, url):
        """Opens url with the settings of the tests: the lab's broker, no STUN server. They
        are set on a page of the site first, as a person sets them before asking."""
        self.use_lab_settings()
        self.go(url)

    def use_lab_settings(self):
        self.go(self.url + "index.html?settings")
        # Left while its engine starts, a page leaves the next one of the same browser at
        # "Loading the game..." now and then: the settings page is let start first.
        self.browser.wait_text("GAME MENU")
        settings = {"brokers": self.test.broker.url, "ice": ""}
        self.state(f"zkNetplay.settings({json.dumps(settings)})")

    def state(self, expression):
        if hasattr(self.browser, "driver"):
            return self.browser.driver.execute_script(f"return {expression}")
        return self.browser.evaluate(expression)

    def value(self, element_id):
        return self.state(f"document.getElementById('{element_id}').value")

    def status(self):
        return self.state("document.getElementById('far-status').textContent")

    def click(self, element_id):
        self.state(f"document.getElementById('{element_id}').click()")

    def wait_status(self, text):
        self.browser.wait_for(lambda: text in self.status(), f"the panel to say {text!r}")

    def whose(self):
        return self.state("document.getElementById('far-whose').textContent")

    def people(self):
        return self.state("[...document.querySelectorAll('#far-people li')]"
                          ".map(e => e.textContent)")

    def hp(self):
        """Both HP from the status block, also when a frame draws it shifted onto two rows."""
        found = re.findall(r"HP:\s*(-?\d+)", self.browser.screen())
        return (int(found[0]), int(found[1])) if len(found) == 2 else None


class NetplayTest(LabTest):
    guest_kind = "chromium"

    def setUp(self):
        super().setUp()
        self.broker = self.pages.broker()
        self.host = Player(self, "host", "near")
        self.guest = Player(self, "guest", "far", self.guest_kind)

    def host_link(self):
        host = self.host
        host.open(host.url)
        host.browser.wait_text("GAME MENU")
        host.click("far-host")
        return host.browser.wait_for(lambda: host.value("far-link"), "the link")

    def connect(self):
        host, guest = self.host, self.guest
        link = self.host_link()
        self.assertRegex(link, "^" + re.escape(host.url) + "#zk-room=[0-9A-Z]{4}-[0-9A-Z]{4}$")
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

        again = Player(self, "again")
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
        watcher = Player(self, "watcher")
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


class NetplayWithoutBrokerTest(LabTest):
    """The broker stopped: the pages say the code cannot work and meet by the two texts."""

    def setUp(self):
        super().setUp()
        self.broker = self.pages.broker()
        self.broker.stop()  # its address, with nothing listening there

    def test_the_two_texts_when_no_broker_answers(self):
        host, guest = Player(self, "host", "near"), Player(self, "guest")
        host.open(host.url)
        host.browser.wait_text("GAME MENU")
        host.click("far-host")
        host.wait_status("No signalling network could be reached")
        link = host.browser.wait_for(lambda: host.value("far-link"), "the link")
        self.assertTrue(link.startswith(host.url + "#zk-join="), link)
        # The offer's candidates are the lab's addresses alone: the pages meet through its
        # wirefilter, never on this machine's own addresses.
        self.assertTrue(offer_addresses(link), link)
        for address in offer_addresses(link):
            self.assertIn(ipaddress.ip_address(address), self.lab.network, link)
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
