// How the page sizes and paints the text screen: whole device pixels for each font pixel
// where the room allows, 40-column cells twice as wide, the edit mark over its cell.
import assert from "node:assert/strict";
import test from "node:test";

import { fitCells, glyphBits, paintFrame } from "../../web/glyphs.js";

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

function paint(frame) {
  const width = frame.width * (frame.width <= 40 ? 16 : 8);
  const pixels = new Uint32Array(width * frame.height * 16);
  paintFrame(pixels, frame, dotSheet(), (index) => 100 + index);
  return { pixels, width };
}

function frameOf(width, height, cells, mark = { shape: 0 }) {
  const bytes = new Uint8Array(2 * width * height).fill(0x80, 0);
  for (const [at, code, colour] of cells) bytes.set([code, colour], 2 * at);
  return { mode: width === 40 ? 1 : 2, width, height, background: 0, mark, cells: bytes };
}

test("a glyph lands in its cell, doubled in width on 40 columns, in its colour", () => {
  for (const [width, cellWidth] of [[40, 16], [80, 8]]) {
    // Code 19: the lit pixel at row 3, column 3 of the glyph; cell 1 of row 1 in colour 14.
    const { pixels, width: stride } = paint(frameOf(width, 2, [[width + 1, 19, 14]]));
    const lit = [];
    pixels.forEach((p, i) => { if (p !== 100) lit.push([i % stride, Math.floor(i / stride), p]); });
    const x = cellWidth + 3 * (cellWidth / 8);
    const expected = [[x, 16 + 3, 114]];
    if (cellWidth === 16) expected.push([x + 1, 16 + 3, 114]);
    assert.deepEqual(lit, expected, `${width} columns`);
  }
});

test("the edit mark fills its cell, keeps its glyph and underlines in insert mode", () => {
  for (const [shape, lowest] of [[1, 107], [2, 101]]) {
    const mark = { shape, row: 1, column: 2, glyphColor: 1, cellColor: 7, glyph: 0 };
    const { pixels, width } = paint(frameOf(40, 1, [], mark));
    const at = (x, y) => pixels[y * width + x];
    assert.equal(at(16, 0), 101, "code 0's dot in the glyph colour");
    assert.equal(at(20, 5), 107, "the rest of the cell in the cell colour");
    assert.equal(at(20, 15), lowest, `lowest row in shape ${shape}`);
    assert.equal(at(15, 15), 100, "the cell beside it untouched");
  }
});
