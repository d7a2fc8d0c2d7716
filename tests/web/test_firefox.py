"""The game in Firefox ESR as in Chromium: the built page in headless Firefox, driven through
Firefox's own remote protocol, from the title through a bout with both players' keys to a
save that a reload keeps."""

import base64
import re
import time
import unittest

from browser import ServedSite
from firefox import Firefox, firefox_path
from test_glyph_screen import cell_faults, glyph_sheet, read_sheet

HEADS = "☺☻"


def rows(screen):
    return [row.rstrip() for row in screen.split("\n")]


def numbers(screen, label):
    """Both fighters' figures of a label ("HP", "EP") on the bout screen, player 1's first:
    read in the screen's order, as the status block shifted by a frame's cursor still
    shows them."""
    found = re.findall(rf"{label}:\s*(-?\d+)", screen)
    return (int(found[0]), int(found[1])) if len(found) == 2 else None


def heads(screen):
    """The columns (from 1) of both fighters' heads on the standing figures' row."""
    for row in rows(screen)[12:20]:
        found = [i + 1 for i, ch in enumerate(row) if ch in HEADS]
        if len(found) == 2:
            return found
    return None


@unittest.skipUnless(firefox_path(), "Firefox is not installed")
class FirefoxSmokeTest(ServedSite):
    def setUp(self):
        self.browser = Firefox()
        self.addCleanup(self.browser.quit)

    def start_bout(self, name1, name2):
        b = self.browser
        b.wait_text("GAME MENU")
        b.keys("1")
        for prompt, answer in ((" 1 NAME:", name1), (" 2 NAME:", name2), ("(Y/N):", "Y")):
            b.wait_text(prompt)
            b.type_line(answer)
        b.wait_text("Press 'P'")
        b.wait_for(lambda: heads(b.screen()), "both fighters standing")

    def pause_and_choose(self, choice, name, done):
        b = self.browser
        b.keys("p")
        b.wait_text("7.EXIT")
        b.keys(choice)
        b.wait_text("FILE NAME:")
        b.type_line(name)
        b.wait_text(done)
        b.wait_text("Press 'P'")

    def check_cells_are_the_sheets_glyphs(self):
        """The title as Firefox draws it: each cell its glyph at whole device pixels on the
        canvas (which the page may show enlarged further, smoothed)."""
        b = self.browser
        glyphs = read_sheet()
        data = b.wait_for(lambda: b.evaluate("""(() => {
            const c = document.getElementById('canvas');
            return c.width % 640 === 0 && c.height % 400 === 0 ? c.toDataURL('image/png') : '';
            })()"""), "the screen to be laid out")
        shot = glyph_sheet.read_png(base64.b64decode(data.split(",", 1)[1]))
        self.assertEqual(cell_faults(shot, (0, 0, shot[0], shot[1]), b.screen(), glyphs,
                                     (170, 170, 170)), [])

    def settled_hp(self):
        """The HP once the moves in progress have hit for the last time."""
        seen = [None]

        def unchanged():
            time.sleep(0.5)
            now = numbers(self.browser.screen(), "HP")
            same, seen[0] = now == seen[0], now
            return same and now

        return self.browser.wait_for(unchanged, "the moves to end")

    def test_title_a_bout_with_both_players_a_save_and_a_reload(self):
        b = self.browser
        b.open(self.server.url)
        b.wait_text("GAME  START...")
        self.assertTrue(b.evaluate("crossOriginIsolated"))
        self.check_cells_are_the_sheets_glyphs()
        self.start_bout("ALICE", "BOB")
        self.assertEqual(numbers(b.screen(), "HP"), (300, 300))

        # Player 1 steps right with D, player 2 left with the keypad's 4, until they meet.
        for _ in range(10):
            for key, fighter, change in (("d", 0, 1), ("numpad4", 1, -1)):
                before = heads(b.screen())
                b.keys(key)
                b.wait_for(lambda: (heads(b.screen()) or [0, 0])[fighter] ==
                           before[fighter] + change, f"fighter {fighter + 1} to step")
        self.assertEqual(heads(b.screen()), [15, 20])
        # A QUAN each: S for player 1, the keypad's 5 for player 2.
        for key, hit in (("s", 1), ("numpad5", 0)):
            b.keys(key)
            b.wait_for(lambda: (numbers(b.screen(), "HP") or (300, 300))[hit] < 300,
                       f"player {2 - hit}'s QUAN to hit")
        hp = self.settled_hp()

        self.pause_and_choose("5", "fox1", "Saving is ready!")
        b.wait_for(lambda: "FOX1.ZKF" in b.evaluate(
            "document.getElementById('save-list').textContent"), "the save to be listed")
        b.reload()
        b.wait_text("GAME MENU")
        b.keys("2")
        b.wait_text("FILE NAME:")
        self.assertIn("FOX1.ZKF", rows(b.screen()))  # the listing, one name a row
        b.type_line("")
        self.start_bout("CARL", "DORA")
        self.pause_and_choose("4", "fox1", "Loading is ready!")
        b.wait_for(lambda: numbers(b.screen(), "HP") == hp, "the loaded HP")


if __name__ == "__main__":
    unittest.main()
