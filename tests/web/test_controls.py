"""The page's own controls beside the game, in Chromium: none keeps the keyboard after it is
used (a file dialog closed or cancelled, a Copy, a button), a text field that keeps it says
so, every row of the side panel fits inside it, and the browser's keys the game does not
read stay the browser's."""

import os
import shutil
import tempfile
import unittest

from browser import OneBrowser
from page_play import PagePlay, saved_game

# What of the side panel reaches past its padding box, and whether it scrolls sideways.
OUTSIDE = """(() => {
    const panel = document.getElementById('saves'), r = panel.getBoundingClientRect();
    const style = getComputedStyle(panel);
    const left = r.left + parseFloat(style.paddingLeft) - 0.5;
    const right = r.right - parseFloat(style.paddingRight) + 0.5;
    const out = [...panel.querySelectorAll('*')].filter((e) => e.getClientRects().length)
        .filter((e) => { const b = e.getBoundingClientRect();
                         return b.width && (b.left < left || b.right > right); })
        .map((e) => `${e.tagName}#${e.id}.${e.className}`);
    if (panel.scrollWidth > panel.clientWidth) out.push('a sideways scroll');
    return out;
})()"""

# Dispatches a key-down as the browser would and tells whether the page prevented it.
PREVENTED = """((key, code, mods) => {
    const e = new KeyboardEvent('keydown', { key, code, bubbles: true, cancelable: true,
        ctrlKey: mods.includes('C'), altKey: mods.includes('A'), shiftKey: mods.includes('S') });
    document.body.dispatchEvent(e);
    return e.defaultPrevented;
})(arguments[0], arguments[1], arguments[2])"""


class ControlsTest(PagePlay, OneBrowser):
    def setUp(self):
        self.browser.set_viewport(1280, 800)
        # Offering a game far away must reach no broker or STUN server off this machine: a
        # loopback port nobody listens on, and no STUN, set from a plain file of the site.
        self.browser.driver.get(self.server.url + "unifont-copyright.txt")
        for key, value in (("zk-netplay-brokers", "ws://127.0.0.1:9/mqtt"), ("zk-netplay-ice", "")):
            self.browser.driver.execute_script("localStorage.setItem(arguments[0], arguments[1])",
                                               key, value)
        self.browser.driver.get(self.server.url)
        self.browser.wait_text("GAME MENU")

    def typed_name(self):
        return next(row for row in self.rows() if "1 NAME:" in row).split("NAME:")[1].strip()

    def assert_keys_reach_the_game(self, letters):
        self.typed = getattr(self, "typed", "") + letters
        self.browser.keys(letters)
        self.browser.wait_for(lambda: self.typed_name() == self.typed.strip(),
                              f"{letters} to reach the game")

    def test_keys_reach_the_game_after_a_file_dialog_a_copy_and_a_button(self):
        b = self.browser
        b.keys("1")
        b.wait_text("ENTER PERSON 1 NAME:")
        # The file dialog opened and cancelled: the input had the focus, then a cancel.
        self.page_state("""(() => {
            const input = document.getElementById('open-save');
            input.focus();
            input.dispatchEvent(new Event('cancel', { bubbles: true }));
        })()""")
        self.assertNotEqual(self.page_state("document.activeElement.id"), "open-save")
        self.assert_keys_reach_the_game("ab")
        # Offered to someone far away: the link copied, and the keys still the game's.
        b.driver.find_element("id", "far-host").click()
        b.wait_for(lambda: self.page_state("!document.getElementById('far-offering').hidden"),
                   "the link to be offered")
        b.driver.find_element("id", "far-copy-link").click()
        self.assert_keys_reach_the_game("cd")
        self.click("#far-stop")
        settings = b.driver.find_element("css selector", "#far-settings summary")
        b.driver.execute_script("arguments[0].scrollIntoView()", settings)
        settings.click()
        if not self.page_state("document.getElementById('far-settings').open"):
            settings.click()
        self.assert_keys_reach_the_game("e ")  # Space too: no button keeps it
        # A field that takes typing keeps the keys, and the page says so; a tap on the screen
        # gives them back.
        note = "!document.getElementById('focus-note').hidden"
        self.assertFalse(self.page_state(note))
        b.driver.find_element("id", "far-servers").click()
        self.assertTrue(self.page_state(note))
        b.keys("z")
        self.assertEqual(self.page_state("document.getElementById('far-servers').value"), "z")
        b.driver.find_element("id", "display").click()
        self.assertFalse(self.page_state(note))
        self.assert_keys_reach_the_game("f")

    def test_every_row_of_the_side_panel_fits_inside_it(self):
        b = self.browser
        # Two saves put in through the page's own "Open a .ZKF file".
        folder = tempfile.mkdtemp(prefix="zk-web-upload-")
        self.addCleanup(shutil.rmtree, folder, True)
        chooser = b.driver.find_element("id", "open-save")
        b.wait_for(chooser.is_enabled, "the saved games to be read")
        for name in ("ABCDEFGH.ZKF", "A.ZKF"):
            path = os.path.join(folder, name)
            with open(path, "wb") as file:
                file.write(saved_game("ANN", "BO", 300, 300, 9, 9, 7, 28))
            chooser.send_keys(path)
            b.wait_for(lambda: name[:-4] in self.page_state(
                "document.getElementById('save-list').textContent"), f"{name} to be listed")
        b.wait_for(lambda: len(self.page_state("document.querySelectorAll('#save-list li')")) == 2,
                   "the saves to be listed")
        for width, height in ((1280, 800), (700, 500)):
            b.set_viewport(width, height)
            # The buttons under the screen are in the window too.
            b.wait_for(lambda: self.page_state(
                "document.getElementById('controls').getBoundingClientRect().bottom")
                <= height, f"the buttons under the screen inside {width} x {height}", 5)
            if self.page_state("document.body.classList.contains('folded')"):
                b.driver.find_element("id", "fold").click()
            self.assertEqual(self.page_state(OUTSIDE), [], f"at {width} x {height}")
            self.click("#far-host", "#far-settings summary")
            self.assertEqual(self.page_state(OUTSIDE), [], f"offering at {width} x {height}")
            self.click("#far-stop", "#far-settings summary")

    def click(self, *selectors):
        for selector in selectors:
            self.page_state(f"document.querySelector('{selector}').click()")

    def test_the_browser_keeps_the_keys_the_game_does_not_read(self):
        b = self.browser

        def prevented(key, code, mods=""):
            return b.driver.execute_script(f"return {PREVENTED}", key, code, mods)

        browsers = [("F5", "F5"), ("r", "KeyR", "C"), ("l", "KeyL", "C"), ("f", "KeyF", "C"),
                    ("ArrowLeft", "ArrowLeft", "A"), ("d", "KeyD", "A"), ("F6", "F6"),
                    ("c", "KeyC", "C")]
        games = [("1", "Digit1"), ("a", "KeyA"), ("Enter", "Enter"), ("Tab", "Tab"),
                 ("Control", "ControlLeft", "C")]
        for case in browsers:
            self.assertFalse(prevented(*case), case)
        for case in games:
            self.assertTrue(prevented(*case), case)
        # While a name is typed, Ctrl+C is the game's: "*Break*", as in the terminal.
        b.keys("1")
        b.wait_text("ENTER PERSON 1 NAME:")
        self.assertFalse(prevented("l", "KeyL", "C"))
        self.assertTrue(prevented("c", "KeyC", "C"))
        b.wait_text("*Break*")
        self.assertIn("Ctrl+C while a name is typed ends the game (*Break*)", " ".join(
            self.page_state("document.getElementById('keys').textContent").split()))


if __name__ == "__main__":
    unittest.main()
