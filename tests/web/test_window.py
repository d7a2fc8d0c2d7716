"""The page in the window: the screen as large as the window allows, full screen, the
saved games folded away, the browser's own keys left to it, a question before leaving a
match, and the words below the screen readable and pressable from the keyboard."""

import unittest

from selenium.webdriver.common.action_chains import ActionChains

from browser import Keys, OnePage
from page_play import PagePlay

# The WCAG contrast of an element's text against its own background.
CONTRAST = """(() => {
    const el = document.getElementById(arguments[0]);
    const style = getComputedStyle(el);
    const rgb = (s) => s.match(/[\\d.]+/g).slice(0, 3).map(Number);
    const lum = (c) => {
        const [r, g, b] = c.map((v) => {
            v /= 255;
            return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    let back = el;
    const clear = (e) => getComputedStyle(e).backgroundColor === 'rgba(0, 0, 0, 0)';
    while (back.parentElement && clear(back)) back = back.parentElement;
    const [a, b] = [lum(rgb(style.color)), lum(rgb(getComputedStyle(back).backgroundColor))];
    return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
})()"""

# The help cell in device pixels at its whole scale: the canvas's own where the picture is
# smoothed, else as shown (the canvas then holds one pixel a font pixel, enlarged unsmoothed).
CELL = """(() => {
    const c = document.getElementById('canvas'), f = zkPage.frame;
    const r = c.getBoundingClientRect();
    const k = c.classList.contains('smooth') ? 1 : r.width * devicePixelRatio / c.width;
    return f.mode === 2 && [k * c.width / f.width, k * c.height / f.height];
})()"""


def help_cells(test, width, height):
    """The help screen's cell in device pixels with the window at width x height."""
    b = test.browser
    b.set_viewport(width, height)
    b.wait_text("GAME MENU")
    b.keys("3")
    cell = b.wait_for(lambda: test.page_state(CELL), "the help screen")
    b.keys(" ")
    b.wait_text("GAME MENU")
    return cell


class WindowTest(PagePlay, OnePage):
    def test_help_cells_are_at_least_the_pcs_at_700_by_500(self):
        for size in ((700, 500), (1280, 800)):
            w, h = help_cells(self, *size)
            print(f"\nhelp cell at {size[0]} x {size[1]}: {w:.1f} x {h:.1f} device pixels")
            self.assertGreaterEqual(w, 8)
            self.assertGreaterEqual(h, 16)

    def test_phone_width_in_landscape_shows_a_usable_screen(self):
        b = self.browser
        b.set_viewport(844, 390)
        b.wait_text("GAME MENU")
        shown = self.page_state("""[document.getElementById('canvas').clientWidth,
            getComputedStyle(document.getElementById('saves')).display]""")
        self.assertGreaterEqual(shown[0], 500)
        self.assertEqual(shown[1], "none")  # the saved games start folded away

    def test_the_sidebar_folds_away_and_back_and_full_screen_fills_the_window(self):
        b = self.browser
        b.wait_text("GAME MENU")
        width = "document.getElementById('stage').clientWidth"
        shown = "getComputedStyle(document.getElementById('saves')).display !== 'none'"
        before = self.page_state(width)
        self.assertTrue(self.page_state(shown))
        b.driver.find_element("id", "fold").click()
        b.wait_for(lambda: not self.page_state(shown), "the saved games to fold away")
        self.assertGreater(self.page_state(width), before)
        b.driver.find_element("id", "fold").click()
        b.wait_for(lambda: self.page_state(shown), "the saved games to come back")

        b.driver.find_element("id", "fullscreen").click()
        b.wait_for(lambda: self.page_state("!!document.fullscreenElement"), "full screen")
        # As large as whole device pixels a font pixel allow: one step more would not fit.
        b.wait_for(lambda: self.page_state("""(() => {
            const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
            const across = innerWidth * devicePixelRatio, high = innerHeight * devicePixelRatio;
            const w = r.width * devicePixelRatio, h = r.height * devicePixelRatio;
            const fontHigh = c.height * 640 / c.width, scale = Math.floor(w / 640 + 1e-6);
            if (scale < 1) return Math.abs(w - across) <= 1 || Math.abs(h - high) <= 1;
            return (scale + 1) * 640 > across || fontHigh * (scale + 1) > high; })()"""),
                   "the screen to fill it")
        b.keys("3")  # the game's keys still reach it
        b.wait_for(lambda: self.page_state(CELL), "the help screen")
        b.keys(" ")
        b.driver.find_element("id", "display").click()
        ActionChains(b.driver).double_click(b.driver.find_element("id", "display")).perform()
        b.wait_for(lambda: self.page_state("!document.fullscreenElement"), "full screen to end")

    def test_the_browsers_own_keys_are_left_to_it(self):
        b = self.browser
        b.wait_text("GAME MENU")
        self.page_state("""(() => {
            window.zkKeys = [];
            addEventListener('keydown', (e) => zkKeys.push([e.key, e.defaultPrevented]));
        })()""")
        c, s = Keys.CONTROL, Keys.SHIFT
        for held, key in (((c,), "-"), ((c,), "0"), ((), Keys.F12), ((c, s), "i"), ((), "q")):
            chain = ActionChains(b.driver)
            for modifier in held:
                chain.key_down(modifier)
            chain.send_keys(key)
            for modifier in held:
                chain.key_up(modifier)
            chain.perform()
        seen = dict(self.page_state("zkKeys.filter(([k]) => !['Control', 'Shift'].includes(k))"))
        self.assertEqual(seen, {"-": False, "0": False, "F12": False, "I": False, "q": True})

    def test_leaving_asks_first_while_a_match_is_on(self):
        b = self.browser
        b.wait_text("GAME MENU")
        self.assertFalse(b.asks_before_leaving())
        self.start_bout("ANN", "BEN")
        self.assertTrue(b.asks_before_leaving())
        b.keys("p")
        b.wait_text("7.EXIT")
        self.assertTrue(b.asks_before_leaving())
        b.keys("2")  # a new game: the bout is left, the match goes on
        b.wait_text("ENTER PERSON 1 NAME:")
        self.assertTrue(b.asks_before_leaving())
        b.reload()
        b.wait_text("GAME MENU")
        self.assertFalse(b.asks_before_leaving())

    def test_the_words_are_readable_and_start_again_is_pressed_from_the_keyboard(self):
        b = self.browser
        for key in (Keys.ENTER, Keys.SPACE):
            b.wait_text("GAME MENU")
            self.assertGreaterEqual(self.page_state(CONTRAST.replace("arguments[0]", "'keys'")),
                                    4.5)
            b.keys("4")
            b.wait_text("GAME  EXIT")
            b.wait_for(lambda: self.page_state("!document.getElementById('ended').hidden"),
                       "the end of the game")
            self.assertEqual(self.page_state("document.activeElement.id"), "restart")
            self.assertGreaterEqual(
                self.page_state(CONTRAST.replace("arguments[0]", "'ended-text'")), 4.5)
            origin = self.page_state("performance.timeOrigin")
            b.keys(key)
            b.wait_for(lambda: self.page_state("performance.timeOrigin") != origin,
                       "a new start")


if __name__ == "__main__":
    unittest.main()
