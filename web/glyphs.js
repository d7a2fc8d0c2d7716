// The PC's text screen as pixels: each cell's glyph from the glyph sheet's 8 x 16 bitmap
// (GNU Unifont made into code page 437 at build time) in its colours, twice as wide on the
// 40-column screens as the PC's 40-column mode draws them; which cells changed between two
// frames; and the size the picture is shown at. Nothing here touches the page, so node
// tests it.

import { frameLayout } from "./tables.js";

const glyphHeight = 16;
const { blankBit } = frameLayout;

// Font pixels across one cell: 40-column screens double them.
export function cellWidth(frame) {
  return frame.width <= 40 ? 16 : 8;
}

// The screen's size in font pixels; before the first frame, the 40 x 25 screen's.
export function pictureSize(frame) {
  if (!frame || !frame.width) return { width: 40 * 16, height: 25 * glyphHeight };
  return { width: frame.width * cellWidth(frame), height: frame.height * glyphHeight };
}

// Below this share of the room's fitting size, a whole scale leaves too much of it unused.
const wholeEnough = 0.8;

// The picture's size in a room of roomWidth x roomHeight CSS pixels at the given device
// pixel ratio. scale is the largest whole number of device pixels a font pixel that fits (at
// least one), so every letter can be drawn sharp. The picture is shown at that scale where
// that fills most of the room; else it is shown smoothed (smooth), enlarged to the size that
// fits, or shrunk to it where not even one device pixel a font pixel fits. most is the scale
// that would fit exactly. The canvas (canvasWidth x canvasHeight) holds one pixel a font pixel
// where the picture is shown at its whole scale, the page's style enlarging it without
// smoothing (each frame's canvas then costs the browser a scale squared times less to pass
// on), and the scale's pixels where it is smoothed, so that smoothing blurs no more than
// the part of the enlargement the whole scale leaves.
export function fitCells(frame, roomWidth, roomHeight, ratio) {
  const size = pictureSize(frame);
  const most = Math.max(0.05,
    Math.min(roomWidth * ratio / size.width, roomHeight * ratio / size.height));
  const scale = Math.max(1, Math.floor(most));
  const shown = most >= 1 && scale / most >= wholeEnough ? scale : most;
  const smooth = shown !== scale;
  const held = smooth ? scale : 1;
  return {
    scale, smooth, most,
    deviceWidth: size.width * scale, deviceHeight: size.height * scale,
    canvasWidth: size.width * held, canvasHeight: size.height * held,
    cssWidth: Math.max(1, Math.round(size.width * shown)) / ratio,
    cssHeight: Math.max(1, Math.round(size.height * shown)) / ratio,
  };
}

// The sheet's bits from its RGBA pixels: code c at column c % 16, row c / 16, lit pixels
// white.
export function glyphBits(rgba, sheetWidth) {
  const bits = new Uint8Array(256 * glyphHeight);
  for (let code = 0; code < 256; ++code) {
    for (let y = 0; y < glyphHeight; ++y) {
      let row = 0;
      for (let x = 0; x < 8; ++x) {
        const at = 4 * ((Math.floor(code / 16) * glyphHeight + y) * sheetWidth +
          (code % 16) * 8 + x);
        row = (row << 1) | (rgba[at] > 127 ? 1 : 0);
      }
      bits[code * glyphHeight + y] = row;
    }
  }
  return bits;
}

// The glyph sheet's lit pixels in one colour (a pixel in the ImageData's memory order), the
// others left as they are: 16 x 16 glyphs of 8 x 16, code c at column c % 16, row c / 16.
export function paintSheet(pixels, bits, ink) {
  for (let code = 0; code < 256; ++code) {
    for (let y = 0; y < glyphHeight; ++y) {
      const row = bits[code * glyphHeight + y];
      const at = (Math.floor(code / 16) * glyphHeight + y) * 128 + (code % 16) * 8;
      for (let bit = 7; bit >= 0; --bit) if ((row >> bit) & 1) pixels[at + 7 - bit] = ink;
    }
  }
}

// How one cell (row and column from 0) looks: its code, the colour indexes of its lit
// pixels (ink) and of the others (paper), and whether its two lowest pixel rows are lit
// too. The edit mark's cell as the engine resolved it: the cell in one colour, the
// character in another, and in insert mode an underline (the PC's lowest pixel rows).
export function cellLook(frame, row, column, mark = markCell(frame)) {
  if (mark && mark.row === row && mark.column === column) {
    const m = frame.mark;
    return { code: m.glyph, ink: m.glyphColor, paper: m.cellColor, underline: m.shape === 2 };
  }
  const i = 2 * (row * frame.width + column);
  const attr = frame.cells[i + 1];
  return { code: attr & blankBit ? 32 : frame.cells[i], ink: attr & 15, paper: 0,
    underline: false };
}

// The edit mark's row and column from 0, or null where none is shown.
export function markCell(frame) {
  const mark = frame.mark;
  if (!mark || !mark.shape || mark.row < 1 || mark.row > frame.height ||
      mark.column < 1 || mark.column > frame.width) return null;
  return { row: mark.row - 1, column: mark.column - 1 };
}

function sameMark(a, b) {
  return a.shape === b.shape && a.row === b.row && a.column === b.column &&
    a.glyph === b.glyph && a.glyphColor === b.glyphColor && a.cellColor === b.cellColor;
}

function widen(rows, cell) {
  if (!cell) return;
  const span = rows[cell.row];
  rows[cell.row] = span ? [Math.min(span[0], cell.column), Math.max(span[1], cell.column + 1)]
    : [cell.column, cell.column + 1];
}

// What to paint again after the frame before (null: none drawn), for each row: the span
// [from, to) of cells from the first changed one to the last, or null where none changed.
// Every cell where the size or the colours' meaning differ.
export function changedRows(before, frame) {
  const whole = !before || before.width !== frame.width || before.height !== frame.height ||
    before.mode !== frame.mode || before.background !== frame.background;
  const rows = [];
  const width = frame.width;
  for (let r = 0; r < frame.height; ++r) {
    let from = whole ? 0 : -1;
    let to = whole ? width : 0;
    for (let i = 2 * r * width, end = i + 2 * width; !whole && i < end; ++i) {
      if (before.cells[i] === frame.cells[i]) continue;
      const column = (i >> 1) - r * width;
      if (from < 0) from = column;
      to = column + 1;
    }
    rows.push(from < 0 ? null : [from, to]);
  }
  if (!whole && !sameMark(before.mark, frame.mark)) {
    widen(rows, markCell(before));
    widen(rows, markCell(frame));
  }
  return rows;
}
