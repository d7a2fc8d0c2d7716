// How the page sizes and paints the text screen: whole device pixels for each font pixel
// where the room allows, 40-column cells twice as wide, the edit mark over its cell.
import assert from "node:assert/strict";
import test from "node:test";

import { fromSite } from "./site.js";

const { cellLook, fitCells, glyphBits, paintSheet } = await fromSite("glyphs.js");

const game = { width: 40, height: 25 };
const help = { width: 80, height: 30 };

test("the picture is drawn at a whole scale and shown at it where that fills the room", () => {
  const cases = [
    // frame, room width x height in CSS pixels, device pixel ratio, canvas scale, CSS size
    [game, 700, 450, 1, 1, [640, 400]],
    [game, 780, 480, 1, 1, [640, 400]],  // a whole scale filling most of the room
    [game, 1279, 799, 1, 1, [1278, 799]],  // just short of twice: enlarged smoothly
    [game, 1280, 800, 1, 2, [1280, 800]],
    [game, 1500, 900, 1, 2, [1280, 800]],
    [game, 1044, 600, 2, 3, [960, 600]],
    [game, 1130, 668, 1, 1, [1069, 668]],  // a laptop beside the side panel
    [game, 382, 700, 3, 1, [382, 238.66666666666666]],  // a phone: 1.79 device pixels
    [help, 684, 400, 1, 1, [533, 400]],  // less than one fits: shrunk, smoothly
    [help, 700, 500, 1.5, 1, [1000 / 1.5, 500]],
    [null, 700, 500, 1, 1, [640, 400]],  // before the first frame: the game's screen
  ];
  for (const [frame, w, h, ratio, scale, css] of cases) {
    const fit = fitCells(frame, w, h, ratio);
    const what = `${w} x ${h} at ${ratio}`;
    assert.equal(fit.scale, scale, what);
    assert.deepEqual([fit.cssWidth, fit.cssHeight], css, what);
    const native = frame === help ? [640, 480] : [640, 400];
    assert.deepEqual([fit.deviceWidth, fit.deviceHeight], native.map((v) => v * scale), what);
    assert.equal(fit.smooth, css[0] * ratio !== fit.deviceWidth, what);
    // Sharp at a whole scale: one canvas pixel a font pixel, enlarged by the style.
    const held = fit.smooth ? scale : 1;
    assert.deepEqual([fit.canvasWidth, fit.canvasHeight], native.map((v) => v * held), what);
  }
});

// A sheet in which every code's glyph is one lit pixel at the glyph's own row code % 16,
// column code % 8.
function dotSheet() {
  const rgba = new Uint8Array(128 * 256 * 4);
  for (let code = 0; code < 256; ++code) {
    const x = (code % 16) * 8 + code % 8;
    const y = Math.floor(code / 16) * 16 + code % 16;
    rgba[4 * (y * 128 + x)] = 255;
  }
  return glyphBits(rgba, 128);
}

function frameOf(width, height, cells, mark = { shape: 0 }) {
  const bytes = new Uint8Array(2 * width * height).fill(0x80, 0);
  for (const [at, code, colour] of cells) bytes.set([code, colour], 2 * at);
  return { mode: width === 40 ? 1 : 2, width, height, background: 0, mark, cells: bytes };
}

test("the sheet in one colour lights each glyph's pixels and leaves the rest", () => {
  const pixels = new Uint32Array(128 * 256);
  paintSheet(pixels, dotSheet(), 7);
  const lit = [];
  pixels.forEach((p, i) => { if (p) lit.push(i); });
  assert.equal(lit.length, 256);
  // Code 19: column 3 of the sheet, row 1; its dot at the glyph's row 3, column 3.
  assert.ok(lit.includes((16 + 3) * 128 + 3 * 8 + 3));
  assert.ok(lit.every((i) => pixels[i] === 7));
});

test("a cell's look: its glyph in its colour, a blank cell a space, the edit mark over it", () => {
  const cells = [[1, 19, 14], [2, 65, 0x80 | 3]];
  for (const [shape, underline] of [[1, false], [2, true]]) {
    const mark = { shape, row: 1, column: 4, glyphColor: 1, cellColor: 7, glyph: 0 };
    const frame = frameOf(40, 1, cells, mark);
    assert.deepEqual(cellLook(frame, 0, 1), { code: 19, ink: 14, paper: 0, underline: false });
    assert.equal(cellLook(frame, 0, 2).code, 32, "blank");
    assert.deepEqual(cellLook(frame, 0, 3), { code: 0, ink: 1, paper: 7, underline },
      `the mark in shape ${shape}`);
  }
  const hidden = frameOf(40, 1, cells, { shape: 0, row: 1, column: 2 });
  assert.deepEqual(cellLook(hidden, 0, 1), { code: 19, ink: 14, paper: 0, underline: false });
});
