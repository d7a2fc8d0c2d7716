"""Gamepads on the page, in Chromium and in Firefox: a test double of navigator.getGamepads,
installed before the page's scripts run, stands for pads plugged in. Each pad takes a free
side (player 1, then player 2, or the side the computer leaves) and plays it in a bout."""

import json
import time
import unittest

from browser import OneBrowser, Server
from firefox import Firefox, firefox_path
from page_play import PagePlay

# Pads the test plugs in and presses: zkPads.connect() gives a pad's index, press(pad,
# button, down) holds a button of the standard mapping, stick(pad, x, y) the left stick.
DOUBLE = """(() => {
    const pads = [];
    const button = () => ({ pressed: false, touched: false, value: 0 });
    const tell = (type, pad) => {
        const event = new Event(type);
        event.gamepad = pad;
        window.dispatchEvent(event);
    };
    window.zkPads = {
        connect() {
            const pad = { index: pads.length, id: 'Test pad', connected: true,
                mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],
                buttons: Array.from({ length: 17 }, button) };
            pads.push(pad);
            tell('gamepadconnected', pad);
            return pad.index;
        },
        press(i, b, down) {
            Object.assign(pads[i].buttons[b], { pressed: down, touched: down, value: down ? 1 : 0 });
        },
        stick(i, x, y) { pads[i].axes = [x, y, 0, 0]; },
        disconnect(i) { pads[i].connected = false; tell('gamepaddisconnected', pads[i]); },
    };
    window.zkPadReads = 0;
    Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => {
        window.zkPadReads += 1;
        return pads.map((pad) => (pad.connected ? pad : null)); } });
})();"""

LEFT, RIGHT, A_QUAN = 14, 15, 0


class GamepadPlay(PagePlay):
    """A bout played by two test pads; self.js(expression) evaluates in the page."""

    def page_state(self, expression):
        return self.js(expression)

    def note(self):
        return self.js("document.getElementById('gamepad-note').textContent")

    def start_bout(self, name1, name2):
        b = self.browser
        b.wait_text("GAME MENU")
        b.keys("1")
        for prompt, answer in ((" 1 NAME:", name1), (" 2 NAME:", name2), ("(Y/N):", "Y")):
            b.wait_text(prompt)
            b.type_line(answer)
        b.wait_text("Press 'P'")
        b.wait_for(self.heads, "both fighters standing")

    def press_until(self, pad, button, what, done):
        self.js(f"zkPads.press({pad}, {button}, true)")
        try:
            self.browser.wait_for(done, what)
        finally:
            self.let_go(pad, button)

    def let_go(self, pad, button):
        self.js(f"zkPads.press({pad}, {button}, false)")
        time.sleep(0.05)  # a few animation frames: the page sees the button go up

    def step(self, pad, button, fighter, change):
        before = self.heads()
        self.press_until(pad, button, f"fighter {fighter + 1} to step",
                         lambda: (self.heads() or [0, 0])[fighter] == before[fighter] + change)

    def hit(self, pad, hurt):
        hp = self.numbers("HP")
        self.press_until(pad, A_QUAN, f"player {pad + 1}'s QUAN to hit",
                         lambda: (self.numbers("HP") or hp)[hurt] < hp[hurt])
        self.browser.wait_for(self.heads, "the QUAN to end")

    def play_both_seats(self):
        b = self.browser
        b.wait_text("GAME MENU")
        self.assertEqual(self.js("zkPads.connect()"), 0)
        b.wait_for(lambda: self.note() == "Gamepad 1 plays player 1.", "the first pad's side")
        self.js("zkPads.connect()")
        b.wait_for(lambda: self.note() == "Gamepad 1 plays player 1. Gamepad 2 plays player 2.",
                   "the second pad's side")
        self.assertIn("Gamepad: D-pad", self.js("document.getElementById('keys').textContent"))
        self.js(f"zkPads.press(0, {RIGHT}, true)")  # a menu stays the keyboard's
        self.start_bout("ANN", "BO")
        self.let_go(0, RIGHT)
        self.assertEqual(self.heads(), [5, 30])
        for _ in range(5):
            self.step(0, RIGHT, 0, 1)
            self.step(1, LEFT, 1, -1)
        # The left stick stands in for the D-pad.
        before = self.heads()
        self.js("zkPads.stick(0, 0.9, 0)")
        b.wait_for(lambda: (self.heads() or [0])[0] > before[0], "the stick to step")
        self.js("zkPads.stick(0, 0, 0)")
        time.sleep(0.05)
        while self.heads()[1] - self.heads()[0] > 5:
            self.step(1, LEFT, 1, -1)
        self.hit(0, 1)
        self.hit(1, 0)


class ChromiumGamepadTest(GamepadPlay, OneBrowser):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                           {"source": DOUBLE})

    def js(self, expression):
        return self.browser.driver.execute_script(f"return {expression}")

    def open_page(self, computer):
        d = self.browser.driver
        d.get(self.server.url)
        d.execute_script("localStorage.setItem('zk-computer', arguments[0])",
                         json.dumps({"side": computer, "strength": "weak"}))
        d.refresh()

    def test_two_pads_play_both_sides_of_a_bout(self):
        self.open_page("")
        self.play_both_seats()

    def test_a_pad_takes_the_side_the_computer_leaves_and_plays_the_bout_out(self):
        b = self.browser
        self.open_page("1")
        b.wait_text("GAME MENU")
        self.js("zkPads.connect()")
        b.wait_for(lambda: self.note() == "Gamepad 1 plays player 2.", "the pad's side")
        self.start_bout("CPU", "BO")
        before = self.heads()[1]
        self.press_until(0, LEFT, "player 2 to step", lambda: (self.heads() or [0, 99])[1] < before)
        # Pressed on until one of them falls: the pad's QUAN, held, repeats as a key does.
        self.press_until(0, A_QUAN, "the bout's end", lambda: "WINNER" in b.screen()
                         or "DIED" in b.screen())
        b.wait_text("4.EXIT")
        self.js("zkPads.disconnect(0)")
        b.wait_for(lambda: self.note().startswith("No gamepad"), "the pad to be gone")
        # With no pad there, the page reads none.
        time.sleep(0.1)
        reads = self.js("zkPadReads")
        time.sleep(0.3)
        self.assertEqual(self.js("zkPadReads"), reads)


@unittest.skipUnless(firefox_path(), "Firefox is not installed")
class FirefoxGamepadTest(GamepadPlay, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server()
        cls.browser = Firefox()
        cls.browser.command("script.addPreloadScript",
                            functionDeclaration=f"() => {{ {DOUBLE} }}")

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.stop()

    def js(self, expression):
        return self.browser.evaluate(expression)

    def test_two_pads_play_both_sides_of_a_bout(self):
        self.browser.open(self.server.url)
        self.play_both_seats()


if __name__ == "__main__":
    unittest.main()
