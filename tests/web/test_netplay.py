"""Two people apart: headless browsers, each in a network namespace of its own (netlab.py),
one page the host, the others guests opened from the host's link; what they send each other
crosses the lab's wirefilter. They meet by the room code through an MQTT broker that the
test starts inside the lab (Debian's Mosquitto over WebSockets), or by the two texts when it
is stopped. No test names a public broker or STUN server: each page's settings are the
lab's broker and no STUN before anything is asked."""

import ipaddress
import json
import re
import unittest

from browser import Keys
from firefox import firefox_path
from netlab import LabTest, offer_addresses
from page_play import PagePlay


class Player(PagePlay):
    """One browser in a namespace of its own (kind "chromium" or "firefox", role its name
    there, side the lab's switch it is on) and what its page shows (its screen read as
    PagePlay reads it)."""

    def __init__(self, test, role, side="far", kind="chromium"):
        self.test = test
        namespace = test.pages.namespace(role, side)
        self.url = namespace.site_url
        self.browser = (test.pages.firefox if kind == "firefox" else
                        test.pages.chromium)(namespace)
        self.quit = self.browser.quit
        # At once, as a crash or a pulled plug: the page says nothing more.
        self.kill = self.browser.kill

    def go(self, url):
        if hasattr(self.browser, "driver"):
            self.browser.driver.get(url)
        else:
            self.browser.open(url)

    def open(self, url):
        """Opens url with the settings of the tests: the lab's broker, no STUN server."""
        self.use_lab_settings()
        self.go(url)

    def use_lab_settings(self):
        """The settings kept where the page keeps them, set from a plain file of the site (a
        page of the game left at once could hold its store open for the next)."""
        plain = self.url + "unifont-copyright.txt"
        self.go(plain)
        self.browser.wait_for(lambda: self.state("document.readyState") == "complete" and
                              self.state("location.href") == plain, "the plain file")
        for key, value in (("zk-netplay-brokers", self.test.broker.url), ("zk-netplay-ice", "")):
            self.state(f"localStorage.setItem({json.dumps(key)}, {json.dumps(value)})")

    def state(self, expression):
        if hasattr(self.browser, "driver"):
            return self.browser.driver.execute_script(f"return {expression}")
        return self.browser.evaluate(expression)

    def value(self, element_id):
        return self.state(f"document.getElementById('{element_id}').value")

    def status(self):
        return self.state("document.getElementById('far-status').textContent")

    def note(self):
        """The line under the screen."""
        return self.state("document.getElementById('status').textContent")

    def click(self, element_id):
        self.browser.driver.find_element("id", element_id).click()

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
    def setUp(self):
        super().setUp()
        self.broker = self.pages.broker()
        self.host = Player(self, "host", "near")
        self.guest = Player(self, "guest")

    def host_link(self):
        host = self.host
        host.open(host.url)
        host.browser.wait_text("GAME MENU")
        # Served from loopback: the panel says so before anything is sent.
        warning = host.state("document.getElementById('far-warning')")
        self.assertTrue(host.state("!document.getElementById('far-warning').hidden"), warning)
        self.assertIn("static host over https", host.state(
            "document.getElementById('far-warning').textContent"))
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
        # The host's list names the guest by the name typed for player 2.
        host.browser.wait_for(lambda: host.people() == ["Player 2: BOB"], "the guest's name")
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

    def test_a_burst_sent_ahead_at_player_2s_name_types_only_that_name(self):
        host, guest = self.host, self.guest
        self.connect()
        host.browser.keys("1")
        host.browser.wait_text("ENTER PERSON 1 NAME:")
        host.browser.type_line("ALICE")
        guest.browser.wait_text("ENTER PERSON 2 NAME:")
        # All at once, from a page that checks nothing: the name, Enter, the start question's
        # answer, Enter, then player 1's steps and DA JUE and player 2's own keys.
        burst = [ord(c) for c in "BOB"] + [13, ord("Y"), 13] + [ord(c) for c in "ddxs46p"]
        guest.state("(() => { const c = zkNetplay.session.channel; for (const k of "
                    f"{json.dumps(burst)}) c.send(new Int32Array([k]).buffer); }})()")
        host.browser.wait_text("(Y/N):")
        host.browser.wait_for(lambda: host.state(
            "[...zkNetplay.hosting.peers.values()][0].session.figures.keys") >= len(burst),
            "the burst to reach the host")
        self.assertIn(" ENTER PERSON 2 NAME:  BOB", host.rows())
        start = next(row for row in host.rows() if "(Y/N):" in row)
        self.assertTrue(start.endswith("(Y/N):"), start)  # the guest answered nothing
        host.browser.type_line("Y")
        host.browser.wait_text("Press 'P'")
        host.browser.wait_for(host.heads, "both fighters standing")
        self.assertEqual(host.heads(), [5, 30])  # neither moved
        ep = host.numbers("EP")
        self.assertEqual(ep[0], ep[1])  # no DA JUE fired
        self.assertIn("ALICE       VS      BOB", host.browser.screen())

    @unittest.skipUnless(firefox_path(), "no Firefox here")
    def test_firefox_as_the_guest(self):
        host = self.host
        link = self.host_link()
        guest = Player(self, "firefox", "far", "firefox")
        guest.open(link)
        host.wait_status("is connected")
        guest.browser.wait_text("GAME MENU")
        self.start_bout_from_the_host()
        guest.browser.wait_text("Press 'P'")
        before = host.heads()
        guest.browser.keys("numpad4")
        host.browser.wait_for(lambda: (host.heads() or [0, 0])[1] == before[1] - 1,
                              "Firefox's 4 to step player 2")
        guest.browser.wait_for(lambda: guest.heads() == host.heads(), "the same frame")

    def start_bout_from_the_host(self):
        host = self.host
        host.browser.keys("1")
        for name in ("ANN", "BEN"):
            host.browser.wait_for(lambda: host.state("zkPage.frame.mark.shape"), "a prompt")
            host.browser.type_line(name)
        # At the start question, as a person would see it: the host's list names player 2.
        host.browser.wait_for(lambda: "Player 2: BEN" in host.people(), "player 2 named")
        host.browser.type_line("Y")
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
        # Its page says it is back, and under the screen that the bout waits for a 1.
        again.wait_status("back as player 2")
        again.browser.wait_for(lambda: "paused: press 1 to go on" in again.note(),
                               "the note that the bout is paused")
        self.assertEqual(host.people(), ["Player 2: BEN"])
        # The rest of the pause menu is the host's: its page says so, and the choices a
        # changed page sends all the same (new game, exit, load, save, help) change nothing.
        again.browser.wait_for(lambda: "1 goes on" in again.whose(), "whose choice it is")
        for digit in "27456":
            again.state(f"zkNetplay.session.channel.send(new Int32Array([{ord(digit)}]).buffer)")
        again.browser.keys("2")
        again.wait_status("the host's to choose")
        self.step_pause_stays()
        again.browser.keys("1")
        host.browser.wait_for(lambda: "1.CONTINUE" not in host.browser.screen() or host.heads(),
                              "the bout to go on")
        host.browser.wait_for(host.heads, "both fighters standing")
        self.step(again, Keys.NUMPAD4, 1, -1)
        self.assertEqual(host.heads(), [5, 28])
        self.assertNotIn("paused", again.note())

    def step_pause_stays(self):
        """The host's own 1 would continue: a guest's key sent before it is read first, so
        the pause menu showing until the host's screen changes says none of them chose."""
        host = self.host
        host.browser.wait_for(lambda: host.state(
            "[...zkNetplay.hosting.peers.values()].some(p => p.session.figures.dropped + "
            "p.session.figures.keys >= 5)"), "the guest's keys to reach the host")
        self.assertIn("1.CONTINUE", host.browser.screen())
        self.assertFalse(host.state("zkPage.ended"))

    def test_the_host_gives_player_2_to_its_keyboard_when_the_guest_is_gone(self):
        host, guest = self.host, self.guest
        self.connect()
        link = host.value("far-link")
        self.start_bout_from_the_host()
        guest.kill()
        host.wait_status("link is gone")
        host.click("far-mine")
        host.wait_status("on this keyboard again")
        host.browser.keys("1")
        host.browser.wait_for(host.heads, "both fighters standing")
        self.step_host_only(Keys.NUMPAD4, 1, -1)
        # Whoever comes with the code now watches.
        late = Player(self, "late")
        late.open(link)
        late.wait_status("you are watching")

    def step_host_only(self, key, fighter, change):
        host = self.host
        before = host.heads()
        host.browser.keys(key)
        host.browser.wait_for(lambda: (host.heads() or [0, 0])[fighter] == before[fighter] + change,
                              f"fighter {fighter + 1} to step")

    def test_the_host_ends_its_game_and_its_panel_no_longer_says_connected(self):
        host, guest = self.host, self.guest
        self.connect()
        host.browser.keys("4")  # the main menu's exit, from the host's own keyboard
        host.browser.wait_text("GAME  EXIT")
        host.wait_status("The game has ended; the other players were told.")
        guest.wait_status("The host has left the game.")
        self.assertEqual(host.people(), [])
        self.assertNotIn("connected", host.status())

    def test_the_host_stops_and_the_guest_page_says_so(self):
        self.connect()
        self.host.click("far-stop")
        self.guest.wait_status("The host has left the game.")
        self.host.wait_status("You have stopped playing together")

    def test_a_watcher_sees_the_frames_and_its_keys_change_nothing(self):
        host, guest = self.host, self.guest
        self.connect()
        # The watcher types the code the host reads out, on the game's own page.
        code = host.state("document.getElementById('far-code').textContent").split()[-1]
        watcher = Player(self, "watcher")
        watcher.open(watcher.url)
        watcher.browser.wait_text("GAME MENU")
        watcher.browser.driver.find_element("id", "far-typed").send_keys(code.lower())
        watcher.click("far-join")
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
        # Both joined at the same still menu: from there on the same messages went to each.
        sent = host.state("[...zkNetplay.hosting.peers.values()].map(p => p.session.figures.bytes)")
        self.assertEqual(sent[0], sent[1])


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
