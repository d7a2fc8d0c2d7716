"""The page paints only the cells that changed since the frame before: the canvas must come
out pixel for pixel as a whole repaint of the same frame would leave it, through changed
cells, a moving and changing edit mark, a new background and a change of mode, at device
pixel ratios 1 and 2."""

import shutil
import tempfile
import unittest

from browser import Browser, Server

# Frames from a seeded generator, each a few changes from the one before; after each is
# shown, a hash of the canvas's pixels. Then each frame again straight after a frame of the
# other size (which repaints every cell): the hashes must be the same.
SEQUENCE = """(async () => {
  const hooks = await import('./hooks.js');
  let seed = 7;
  const random = (n) => { seed = (Math.imul(seed, 1103515245) + 12345) >>> 0; return (seed >>> 8) % n; };
  const frameOf = (mode, width, height) => ({ mode, width, height, background: 1,
    cells: new Uint8Array(2 * width * height).map((_, i) => i % 2 ? random(256) : 32 + random(200)),
    mark: { shape: 0, row: 1, column: 1, glyphColor: 0, cellColor: 0, glyph: 0 } });
  const next = (frame, step) => {
    const f = { ...frame, cells: frame.cells.slice(), mark: { ...frame.mark } };
    for (let n = 1 + random(5); n > 0; --n) f.cells[random(f.cells.length)] = random(256);
    if (step % 3 === 0) {
      f.mark = { shape: 1 + random(2), row: 1 + random(f.height), column: 1 + random(f.width),
        glyphColor: random(16), cellColor: random(16), glyph: random(256) };
    }
    if (step % 7 === 6) f.background = random(8);
    if (step % 11 === 10) f.mark.glyphColor = random(16);
    return f;
  };
  const hash = () => {
    const c = document.getElementById('canvas');
    const data = new Uint32Array(c.getContext('2d').getImageData(0, 0, c.width, c.height)
      .data.buffer);
    let h = 2166136261;
    for (let i = 0; i < data.length; ++i) h = Math.imul(h ^ data[i], 16777619);
    return `${c.width}x${c.height}:${h >>> 0}`;
  };
  const frames = [frameOf(1, 40, 25)];
  for (let step = 0; step < 30; ++step) frames.push(next(frames[frames.length - 1], step));
  frames.push(frameOf(2, 80, 30));
  for (let step = 0; step < 12; ++step) frames.push(next(frames[frames.length - 1], step));
  const changed = frames.map((f) => { hooks.showFrame(f); return hash(); });
  const other = { 40: frameOf(2, 80, 30), 80: frameOf(1, 40, 25) };
  const whole = frames.map((f) => {
    hooks.showFrame(other[f.width]);
    hooks.showFrame(f);
    return hash();
  });
  return { changed, whole };
})()"""


class DrawingTest(unittest.TestCase):
    def test_changed_cells_drawn_as_a_whole_repaint_draws_them(self):
        server = Server()
        self.addCleanup(server.stop)
        for ratio in (1, 2):
            with self.subTest(ratio=ratio):
                downloads = tempfile.mkdtemp(prefix="zk-web-downloads-")
                self.addCleanup(shutil.rmtree, downloads, True)
                b = Browser(downloads)
                self.addCleanup(b.quit)
                b.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": 1280, "height": 800, "deviceScaleFactor": ratio, "mobile": False})
                b.driver.get(server.url)
                b.wait_text("GAME MENU")
                # The engine's own frames would come between the test's.
                b.driver.execute_script("Module.zkFrameReady = () => {}")
                got = b.driver.execute_script(f"return {SEQUENCE}")
                self.assertEqual(len(got["changed"]), 44)
                self.assertEqual(got["changed"], got["whole"])
                self.assertGreater(len(set(got["changed"])), 30, "frames that differ")


if __name__ == "__main__":
    unittest.main()
