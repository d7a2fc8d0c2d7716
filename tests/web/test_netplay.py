"""Two people apart: two headless browsers, each in a network namespace of its own (see
netlab.py), one page the host, the other the guest opened from the host's link, joined by the
two texts; what they send each other crosses the lab's wirefilter."""

import ipaddress
import re
import unittest

from browser import Keys
from netlab import LabTest, offer_addresses
from page_play import PagePlay


class Player(PagePlay):
    """One browser in a namespace of its own and what its page shows (its screen read as
    PagePlay reads it); kind is "chromium" or "firefox"."""

    def __init__(self, pages, role, side, kind="chromium"):
        namespace = pages.namespace(role, side)
        self.url = namespace.site_url
        self.browser = (pages.firefox if kind == "firefox" else pages.chromium)(namespace)
        self.quit = self.browser.quit

    def open(self, url):
        if hasattr(self.browser, "driver"):
            self.browser.driver.get(url)
        else:
            self.browser.open(url)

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

    def hp(self):
        """Both HP from the status block, also when a frame draws it shifted onto two rows."""
        found = re.findall(r"HP:\s*(-?\d+)", self.browser.screen())
        return (int(found[0]), int(found[1])) if len(found) == 2 else None


class NetplayTest(LabTest):
    guest_kind = "chromium"

    def setUp(self):
        super().setUp()
        self.host = Player(self.pages, "host", "near")
        self.guest = Player(self.pages, "guest", "far", self.guest_kind)

    def connect(self):
        host, guest = self.host, self.guest
        host.open(host.url)
        host.browser.wait_text("GAME MENU")
        host.click("far-host")
        link = host.browser.wait_for(lambda: host.value("far-link"), "the link")
        self.assertTrue(link.startswith(host.url + "#zk-join="), link)
        # The pages can meet only on the lab's addresses, through its wirefilter.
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
