"""What other parts of the page attach to (a computer player, network play): frames as they
are shown, keys sent to the engine, and a frame from elsewhere drawn as the engine's."""

import shutil
import tempfile
import unittest

from browser import Browser, Server
from page_play import PagePlay

HOOKS = "import('./hooks.js').then((hooks) => { window.zkHooks = hooks; })"


class HooksTest(PagePlay, unittest.TestCase):
    def setUp(self):
        server = Server()
        self.addCleanup(server.stop)
        downloads = tempfile.mkdtemp(prefix="zk-web-downloads-")
        self.addCleanup(shutil.rmtree, downloads, True)
        self.browser = Browser(downloads)
        self.addCleanup(self.browser.quit)
        self.browser.driver.get(server.url)
        self.browser.driver.execute_script(HOOKS)
        self.browser.wait_for(lambda: self.page_state("!!window.zkHooks"), "the hooks")

    def test_frames_reach_a_listener_and_sent_keys_reach_the_engine(self):
        b = self.browser
        b.wait_text("GAME MENU")
        self.page_state("""(() => {
            window.zkSeen = [];
            zkHooks.onFrame((frame) => zkSeen.push(frame.width));
        })()""")
        self.page_state("zkHooks.sendKey(zkHooks.keyPress('1'.charCodeAt(0)))")
        b.wait_text("ENTER PERSON 1 NAME:")
        self.assertTrue(self.page_state("zkSeen.length > 0 && zkSeen.every((w) => w === 40)"))
        # A key of this page's keyboard can be kept from the engine.
        self.page_state("zkHooks.onKey((entry) => (entry === 'Q'.charCodeAt(0) ? false : undefined))")
        b.keys("Q", "A")
        b.wait_for(lambda: self.typed_name() == "A", "the A alone to be typed")

    def typed_name(self):
        return next(row for row in self.rows() if "NAME:" in row).split("NAME:")[1].strip()

    def test_a_frame_from_elsewhere_is_drawn_without_the_engine(self):
        b = self.browser
        b.wait_text("GAME MENU")
        self.page_state("""(() => {
            const cells = new Uint8Array(2 * 40 * 25);
            [...'FROM AFAR'].forEach((c, i) => cells.set([c.charCodeAt(0), 14], 2 * i));
            zkHooks.showFrame({ mode: 1, width: 40, height: 25, background: 1, cells,
                mark: { shape: 0, row: 1, column: 1, glyphColor: 0, cellColor: 0, glyph: 0 } });
        })()""")
        self.assertTrue(b.screen().startswith("FROM AFAR"))
        pixel = self.page_state("""[...document.getElementById('canvas').getContext('2d')
            .getImageData(0, document.getElementById('canvas').height - 2, 1, 1).data]""")
        self.assertEqual(pixel[:3], [0, 0, 170])  # background 1, the PC's blue


if __name__ == "__main__":
    unittest.main()
