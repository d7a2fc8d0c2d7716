// Copying the engine's frame out of shared memory under its sequence lock, and reading its
// text, at the layout the build wrote down.
import assert from "node:assert/strict";
import test from "node:test";

import { fromSite } from "./site.js";

const { copyFrame, frameText, frameViews } = await fromSite("frame.js");
const { frameLayout: at, cp437Glyphs } = await fromSite("tables.js");

// A frame in memory as the engine writes it: 3 x 2 cells, the edit mark on row 2.
function engineFrame() {
  const buffer = new SharedArrayBuffer(at.cellsByte + 2 * at.maxCells + 64);
  const { words, bytes } = frameViews(buffer, 16);
  Object.assign(words, {
    [at.sequence]: 6, [at.mode]: 1, [at.width]: 3, [at.height]: 2, [at.background]: 1,
    [at.markShape]: 2, [at.markRow]: 2, [at.markColumn]: 3, [at.markGlyphColor]: 7,
    [at.markCellColor]: 0, [at.markGlyph]: 219,
  });
  bytes.set([65, 15, 1, 14, 32, at.blankBit | 7, 176, 4, 2, 12, 0, 0]);
  return { words, bytes };
}

test("a whole frame is copied, and stays as it was when the engine writes the next", () => {
  const { words, bytes } = engineFrame();
  const frame = copyFrame(words, bytes);
  assert.deepEqual({ ...frame, cells: [...frame.cells] }, {
    mode: 1, width: 3, height: 2, background: 1,
    mark: { shape: 2, row: 2, column: 3, glyphColor: 7, cellColor: 0, glyph: 219 },
    cells: [65, 15, 1, 14, 32, 135, 176, 4, 2, 12, 0, 0],
  });
  bytes[0] = 66;
  assert.equal(frame.cells[0], 65);
});

test("no copy while the engine is writing", () => {
  const { words, bytes } = engineFrame();
  words[at.sequence] = 7;
  assert.equal(copyFrame(words, bytes), null);
});

test("the text holds each cell's character, a blank cell as a space", () => {
  const { words, bytes } = engineFrame();
  const rows = frameText(copyFrame(words, bytes)).split("\n");
  assert.deepEqual(rows, [`A${cp437Glyphs[1]} `, `${cp437Glyphs[176]}${cp437Glyphs[2]} `]);
  assert.equal(cp437Glyphs[1], "☺");
});
