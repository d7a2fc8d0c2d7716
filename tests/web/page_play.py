"""Playing the page through its keys and reading its screen: what the browser tests share."""

import re
import struct

from browser import Keys

HEADS = "☺☻"
LISTED = "[...document.querySelectorAll('#save-list .name')].map(e => e.textContent)"


def saved_game(p1, p2, hp1, hp2, ep1, ep2, col1, col2):
    """A saved game as the game writes a new one: nine records of 128 bytes, the last cut
    after its value."""
    records = [struct.pack("<H", len(t)) + t.encode("latin-1")
               for t in ("ZK2011FILE", p1, p2)]
    records += [struct.pack("<h", v) for v in (hp1, hp2, ep1, ep2, col1, col2)]
    out = bytearray()
    for i, record in enumerate(records):
        out[i * 128:i * 128 + len(record)] = record
        if i < len(records) - 1:
            out.extend(b"\0" * (128 * (i + 1) - len(out)))
    return bytes(out)


class PagePlay:
    """Steps of a game on the page in self.browser (its current tab)."""

    # ---- reading the screen ----

    def rows(self):
        return [row.rstrip() for row in self.browser.screen().split("\n")]

    def numbers(self, label):
        for row in self.rows():
            m = re.match(rf"\s*{label}:\s*(-?\d+)\s+{label}:\s*(-?\d+)", row)
            if m:
                return int(m.group(1)), int(m.group(2))
        return None

    def heads(self):
        """The columns (from 1) of both fighters' heads on the standing figures' row."""
        for row in self.rows()[12:20]:
            found = [i + 1 for i, ch in enumerate(row) if ch in HEADS]
            if len(found) == 2:
                return found
        return None

    def page_state(self, expression):
        return self.browser.driver.execute_script(f"return {expression}")

    # ---- playing ----

    def mark_pixels(self):
        """The canvas colour at the top and the bottom of the edit mark's cell, away from any
        glyph: [[r, g, b], [r, g, b]]."""
        return self.page_state("""(() => {
            const f = zkPage.frame, m = f.mark, c = document.getElementById('canvas');
            if (!m.shape) return null;
            const w = c.width / f.width, h = c.height / f.height;
            const x = Math.floor((m.column - 1) * w + 1);
            const at = (y) => [...c.getContext('2d').getImageData(x, Math.floor(y), 1, 1).data]
                .slice(0, 3);
            return [at((m.row - 1) * h + 1), at(m.row * h - 2)];
        })()""")

    def start_bout(self, name1, name2):
        b = self.browser
        b.wait_text("GAME MENU")
        b.keys("1")
        b.wait_text("ENTER PERSON 1 NAME:")
        b.type_line(name1)
        b.wait_text("ENTER PERSON 2 NAME:")
        b.type_line(name2)
        b.wait_text("(Y/N):")
        b.type_line("Y")
        b.wait_text("Press 'P'")
        b.wait_for(self.heads, "both fighters standing")

    def step_closer(self, steps):
        """Player 1 steps right with D, player 2 left with keypad 4, one idle frame each."""
        b = self.browser
        for _ in range(steps):
            for key, fighter, change in (("d", 0, 1), (Keys.NUMPAD4, 1, -1)):
                before = self.heads()
                b.keys(key)
                b.wait_for(lambda: (self.heads() or [0, 0])[fighter] == before[fighter] + change,
                           f"fighter {fighter + 1} to step")

    def pause_and_choose(self, choice):
        b = self.browser
        b.keys("p")
        b.wait_text("7.EXIT")
        b.keys(choice)
        b.wait_text("FILE NAME:")

    def save_as(self, name):
        self.pause_and_choose("5")
        self.browser.type_line(name)
        self.browser.wait_text("Saving is ready!")
        self.browser.wait_for(lambda: self.page_state("zkPage.synced"), "the save to be stored")
        self.browser.wait_text("Press 'P'")

    def load(self, name):
        self.pause_and_choose("4")
        self.browser.type_line(name)
        self.browser.wait_text("Loading is ready!")

    def knock_out_player2(self):
        """QUAN, or DA JUE when player 1 has the EP for it, until the bout ends."""
        b = self.browser
        for _ in range(100):
            if "WINNER" in b.screen():
                return
            hp = self.numbers("HP")
            ep = self.numbers("EP")
            if hp is None:
                b.wait_for(lambda: self.numbers("HP") or "WINNER" in b.screen(), "the bout")
                continue
            b.keys("x" if ep and ep[0] >= 40 else "s")
            b.wait_for(lambda: "WINNER" in b.screen() or (self.numbers("HP") or hp)[1] < hp[1],
                       "player 2 to be hit")
            # The move ends before the next key starts another.
            b.wait_for(lambda: "WINNER" in b.screen() or self.heads(), "the move to end")
        self.fail("player 2 was never knocked out")
