"""The page on touch screens, in headless Chromium with touch emulation: a phone in portrait
and in landscape, and a tablet two people share. Menus, names and bouts by taps alone, two
fingers on two pads at once, and a page that neither scrolls nor zooms under the fingers."""

import json
import time
import unittest

from browser import OneBrowser
from page_play import PagePlay

HOOKS = "import('./hooks.js').then((hooks) => { window.zkHooks = hooks; })"

# Where the page's parts are, in CSS pixels: [left, top, right, bottom], null when not shown.
BOXES = """(() => {
    const shown = (e) => e && e.getClientRects().length > 0;
    const rect = (e) => {
        if (!shown(e)) return null;
        const r = e.getBoundingClientRect();
        return [r.left, r.top, r.right, r.bottom];
    };
    const box = (id) => rect(document.getElementById(id));
    const lowest = (side) => rect(document.querySelector(`#pad-${side} [data-move='DA JUE']`));
    return { canvas: box('canvas'), bar: box('touch-bar'), pad1: box('pad-1'),
             pad2: box('pad-2'), low1: lowest(1), low2: lowest(2),
             keys: [...document.querySelectorAll('#touch-bar > *')].filter(shown).map(rect),
             scroll: [scrollX, scrollY], zoom: visualViewport.scale,
             page: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
             view: [innerWidth, innerHeight] };
})()"""


class TouchTest(PagePlay, OneBrowser):
    def open_touch(self, width, height, computer=""):
        d = self.browser.driver
        d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 2, "mobile": True})
        d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                          {"enabled": True, "maxTouchPoints": 5})
        d.get(self.server.url)
        d.execute_script("localStorage.setItem('zk-computer', arguments[0])",
                         json.dumps({"side": computer, "strength": "weak"}))
        d.refresh()
        self.browser.wait_text("GAME MENU")
        self.browser.wait_for(lambda: "NEW GAME" in self.bar(), "the menu's touch keys")

    def bar(self):
        return self.page_state("(document.getElementById('touch-bar') || {}).textContent || ''")

    def centre(self, selector):
        x, y = self.page_state(f"""(() => {{
            const r = document.querySelector("{selector}").getBoundingClientRect();
            return [r.left + r.width / 2, r.top + r.height / 2]; }})()""")
        return {"x": x, "y": y}

    def touch(self, *selectors, hold=0.05):
        """Fingers down on the keys (one each, all at once), then all up."""
        points = [{**self.centre(s), "id": i + 1} for i, s in enumerate(selectors)]
        for kind, at in (("touchStart", points), ("touchEnd", [])):
            self.browser.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                                {"type": kind, "touchPoints": at})
            if at:
                time.sleep(hold)

    def tap_bar(self, label):
        self.touch(f"#touch-bar .touch-key[data-entry='{ord(label)}']")

    def pad_key(self, side, move):
        return f"#pad-{side} [data-move='{move}']"

    def device_types(self, text):
        """The device keyboard: a tap on the line's field, its text, then its Enter."""
        b = self.browser
        b.wait_for(lambda: self.page_state("!!document.getElementById('touch-line')"
                                           " && document.getElementById('touch-line')"
                                           ".isConnected"), "the line's field")
        self.touch("#touch-line")
        b.wait_for(lambda: self.page_state("document.activeElement.id") == "touch-line",
                   "the field to take the device keyboard")
        # A word of help over the field; not the note that a field keeps the keys, since
        # what this one types goes to the game.
        notes = self.page_state("[...document.querySelectorAll('#focus-note, .touch-help')]"
                                ".filter((e) => e.getClientRects().length)"
                                ".map((e) => e.textContent)")
        self.assertEqual(len(notes), 1, notes)
        self.assertRegex(notes[0], r"^Type the name on the keyboard")
        if text:
            b.driver.execute_cdp_cmd("Input.insertText", {"text": text})
        for kind in ("rawKeyDown", "char", "keyUp"):
            b.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind, "key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13,
                **({"text": "\r"} if kind == "char" else {})})

    def start_bout_by_taps(self, name1, name2, at_line=lambda: None):
        b = self.browser
        self.tap_bar("1")
        b.wait_text("ENTER PERSON 1 NAME:")
        at_line()
        self.device_types(name1)
        b.wait_text("ENTER PERSON 2 NAME:")
        # From one line to the next the field keeps the focus: the device keyboard stays up.
        self.assertEqual(self.page_state("document.activeElement.id"), "touch-line")
        self.device_types(name2)
        b.wait_text("(Y/N):")
        self.tap_bar("Y")
        b.wait_for(lambda: "Y" in self.rows()[7], "the Y to be typed")
        self.touch("#touch-bar .touch-key[data-entry='13']")
        b.wait_text("Press 'P'")
        b.wait_for(self.heads, "both fighters standing")
        b.wait_for(lambda: self.page_state("document.activeElement === document.body"),
                   "the device keyboard to go with the last line")

    def fingers(self, *moves, pause=0.02):
        """Touch events in turn, each a list of points [x, y] (one a finger; [] lifts all)."""
        lifted = True
        for points in moves:
            kind = "touchEnd" if not points else "touchStart" if lifted else "touchMove"
            lifted = not points
            self.browser.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                "type": kind,
                "touchPoints": [{"x": x, "y": y, "id": i + 1} for i, (x, y) in enumerate(points)]})
            time.sleep(pause)

    def assert_keys_between_pads(self, boxes):
        """The screen's keys between the pads, level with their lowest keys, and the outer
        keys a short reach inwards from each pad."""
        keys = boxes["keys"]
        self.assertTrue(keys, boxes)
        for side, low in ((1, boxes["low1"]), (2, boxes["low2"])):
            if low is None:
                continue
            for key in keys:
                self.assertLess(low[1], (key[1] + key[3]) / 2, (side, key, low))
                self.assertLess((key[1] + key[3]) / 2, low[3], (side, key, low))
        if boxes["pad1"]:
            self.assertLessEqual(boxes["pad1"][2], min(k[0] for k in keys))
            self.assertLess(min(k[0] for k in keys) - boxes["pad1"][2], 24, boxes)
        if boxes["pad2"]:
            self.assertLessEqual(max(k[2] for k in keys), boxes["pad2"][0])
            self.assertLess(boxes["pad2"][0] - max(k[2] for k in keys), 24, boxes)

    def assert_still(self, boxes):
        self.assertEqual(boxes["scroll"], [0, 0])
        self.assertEqual(boxes["zoom"], 1)
        self.assertLessEqual(boxes["page"][0], boxes["view"][0])
        self.assertLessEqual(boxes["page"][1], boxes["view"][1])

    def test_a_phone_in_portrait_plays_a_whole_bout_by_taps(self):
        b = self.browser
        self.open_touch(390, 844)
        self.start_bout_by_taps("ANN", "BO")
        self.assertIn("         ANN       VS      BO", self.rows())  # typed on the device
        boxes = self.page_state(BOXES)
        # The screen across the top, the keys of the screen under it, the two pads below.
        self.assertLessEqual(boxes["canvas"][3], boxes["bar"][1])
        for pad in ("pad1", "pad2"):
            self.assertLessEqual(boxes["bar"][3], boxes[pad][1])
            self.assertLessEqual(boxes[pad][3], 844)
        self.assertLessEqual(boxes["pad1"][2], boxes["pad2"][0])

        for _ in range(10):
            for side, move, fighter, change in ((1, "right", 0, 1), (2, "left", 1, -1)):
                before = self.heads()
                self.touch(self.pad_key(side, move))
                b.wait_for(lambda: (self.heads() or [0, 0])[fighter] == before[fighter] + change,
                           f"fighter {fighter + 1} to step")
        for _ in range(100):
            if "WINNER" in b.screen():
                break
            hp, ep = self.numbers("HP"), self.numbers("EP")
            if hp is None:
                b.wait_for(lambda: self.numbers("HP") or "WINNER" in b.screen(), "the bout")
                continue
            self.touch(self.pad_key(1, "DA JUE" if ep[0] >= 40 else "QUAN"))
            b.wait_for(lambda: "WINNER" in b.screen() or (self.numbers("HP") or hp)[1] < hp[1],
                       "player 2 to be hit")
            b.wait_for(lambda: "WINNER" in b.screen() or self.heads(), "the move to end")
        b.wait_text("ANN  IS THE WINNER!")
        b.wait_for(lambda: "AGAIN" in self.bar(), "the result's choices")
        self.assert_still(self.page_state(BOXES))

    def test_a_phone_in_landscape_against_the_computer_has_one_pad_beside_the_screen(self):
        b = self.browser
        self.open_touch(844, 390, computer="2")
        boxes = self.page_state(BOXES)
        self.assertIsNone(boxes["pad2"])
        self.assertLessEqual(boxes["pad1"][2], boxes["canvas"][0])
        self.assertLessEqual(boxes["canvas"][3], boxes["bar"][1])
        self.assert_keys_between_pads(boxes)
        self.start_bout_by_taps("ANN", "CPU")
        # A tap is a key of this page's people: the add-ons' key listeners see it (a network
        # guest's page forwards it so), with no keyboard event.
        b.driver.execute_script(HOOKS)
        b.wait_for(lambda: self.page_state("!!window.zkHooks"), "the hooks")
        self.page_state("(window.zkSeen = [], zkHooks.onKey((k, e) => { zkSeen.push([k, e]); }))")
        before = self.heads()[0]
        self.touch(self.pad_key(1, "right"))
        b.wait_for(lambda: (self.heads() or [0])[0] == before + 1, "player 1 to step")
        self.assertEqual(self.page_state("zkSeen"), [[ord("d"), None]])
        self.assert_still(self.page_state(BOXES))
        # A guest's page: the host far away holds player 1, the computer's side is given back.
        self.page_state("(zkHooks.holdSeat(2, null), zkHooks.holdSeat(1, 'host'))")
        boxes = self.page_state(BOXES)
        self.assertIsNone(boxes["pad1"])
        self.assertLessEqual(boxes["canvas"][2], boxes["pad2"][0])

    def test_a_tablet_takes_both_players_fingers_at_once(self):
        b = self.browser
        self.open_touch(1180, 820)
        boxes = self.page_state(BOXES)
        self.assertLessEqual(boxes["pad1"][2], boxes["canvas"][0])
        self.assertLessEqual(boxes["canvas"][2], boxes["pad2"][0])
        # The menu's keys in either player's reach, at the menu and at a typed line.
        self.assert_keys_between_pads(boxes)
        self.start_bout_by_taps("ANN", "BO", at_line=lambda: self.assert_keys_between_pads(
            self.page_state(BOXES)))
        for _ in range(3):
            before = self.heads()
            self.touch(self.pad_key(1, "right"), self.pad_key(2, "left"))
            b.wait_for(lambda: self.heads() == [before[0] + 1, before[1] - 1],
                       "both fighters to step in one touch")
        # A finger held down repeats its key, as a held key of the keyboard does.
        before = self.heads()[0]
        self.touch(self.pad_key(1, "right"), hold=1.0)
        b.wait_for(lambda: (self.heads() or [0])[0] >= before + 3, "the held key to repeat")
        self.assert_still(self.page_state(BOXES))

    def test_a_pinch_zooms_the_screen_but_a_double_tap_or_a_drag_moves_nothing(self):
        b = self.browser
        self.open_touch(390, 844)
        self.addCleanup(b.driver.execute_cdp_cmd, "Emulation.resetPageScaleFactor", {})
        boxes = self.page_state(BOXES)
        canvas = boxes["canvas"]
        x, y = (canvas[0] + canvas[2]) / 2, (canvas[1] + canvas[3]) / 2
        above = [x, canvas[1] / 2]  # the stage's own room over the screen
        for _ in range(2):
            self.fingers([above], [], pause=0.05)
        self.fingers([[x, y]], *[[[x, y - 20 * i]] for i in range(1, 8)], [])  # a drag up
        time.sleep(0.5)
        self.assert_still(self.page_state(BOXES))
        # Two fingers spread on the screen zoom in, for reading.
        self.fingers(*[[[x - 15 - 8 * i, y], [x + 15 + 8 * i, y]] for i in range(11)], [])
        b.wait_for(lambda: self.page_state("visualViewport.scale") > 1.5, "the pinch to zoom")


if __name__ == "__main__":
    unittest.main()
