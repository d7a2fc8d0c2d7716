"""A bout against the strong computer on a page that is hidden (another tab, a minimised
window): the engine holds its time, so nothing on the screen moves until the page is shown
again, the page then says the bout waited, and the bout goes on. With a network guest playing,
a hidden host page does not hold the game the guest still sees."""

import time
import unittest

from browser import OnePage
from page_play import PagePlay

HOOKS = "import('./hooks.js').then((hooks) => { window.zkHooks = hooks; })"
SHOWN = """(() => {{
    Object.defineProperty(document, 'visibilityState', {{
        configurable: true, get: () => '{state}' }});
    document.dispatchEvent(new Event('visibilitychange'));
}})()"""


class HiddenPageTest(PagePlay, OnePage):
    def show(self, state):
        self.browser.driver.execute_script(SHOWN.format(state=state))

    def still(self, seconds):
        """Whether the screen stays as it is for this long."""
        first = self.browser.screen()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.browser.screen() != first:
                return False
            time.sleep(0.05)
        return True

    def start_against_the_computer(self):
        b = self.browser
        b.driver.execute_script(
            "localStorage.setItem('zk-computer', JSON.stringify({side: '2', strength: 'strong'}))")
        b.driver.refresh()
        b.wait_text("GAME MENU")
        b.driver.execute_script(HOOKS)
        b.wait_for(lambda: self.page_state("!!window.zkHooks"), "the hooks")
        self.start_bout("ANN", "CPU")
        time.sleep(1)  # the computer walks in

    def test_a_hidden_page_holds_the_bout_and_says_so_when_shown(self):
        b = self.browser
        self.start_against_the_computer()
        note = b.driver.find_element("id", "visibility-note")
        self.assertFalse(note.is_displayed())
        self.show("hidden")
        time.sleep(0.3)  # a frame already on its way
        self.assertTrue(self.still(3), "the bout moved while the page was hidden")
        b.keys("x", "a", "a")  # lost: nothing reaches the game while it is held
        self.assertTrue(self.still(1))
        self.show("visible")
        b.wait_for(lambda: note.text == "The bout waited while this page was hidden.", "the note")
        self.assertFalse(self.still(5), "the bout did not go on")

    def test_a_network_guest_keeps_the_bout_going_on_a_hidden_host_page(self):
        b = self.browser
        self.start_against_the_computer()
        b.driver.execute_script("zkHooks.holdSeat(2, 'guest')")
        self.show("hidden")
        self.assertFalse(self.still(5), "the bout stood still for the guest")


if __name__ == "__main__":
    unittest.main()
