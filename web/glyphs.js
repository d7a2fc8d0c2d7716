// The PC's text screen as pixels: each cell's glyph from the glyph sheet's 8 x 16 bitmap
// (GNU Unifont made into code page 437 at build time), twice as wide on the 40-column
// screens as the PC's 40-column mode draws them, and the size the picture is shown
// at. Nothing here touches the page, so node tests it.

const glyphHeight = 16;
const blankBit = 0x80;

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
// pixel ratio. The canvas holds the frame at the largest whole number of device pixels a
// font pixel that fits (at least one), so every letter is drawn sharp; it is shown at that
// size where that fills most of the room, else enlarged further, smoothly, to the size that
// fits (or shrunk, smoothly, where not even one device pixel a font pixel fits).
export function fitCells(frame, roomWidth, roomHeight, ratio) {
  const size = pictureSize(frame);
  const most = Math.max(0.05,
    Math.min(roomWidth * ratio / size.width, roomHeight * ratio / size.height));
  const scale = Math.max(1, Math.floor(most));
  const shown = most >= 1 && scale / most >= wholeEnough ? scale : most;
  return {
    scale, smooth: shown !== scale,
    deviceWidth: size.width * scale, deviceHeight: size.height * scale,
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

// One cell into pixels at target.scale device pixels a font pixel: the glyph's lit pixels in
// ink, the others in paper; an underline lights the cell's two lowest pixel rows as well.
// left and top are the cell's place in font pixels.
function paintCell(target, left, top, width, bits, code, ink, paper, underline) {
  const { pixels, stride, scale } = target;
  const across = (width / 8) * scale;
  for (let y = 0; y < glyphHeight; ++y) {
    const row = underline && y >= glyphHeight - 2 ? 255 : bits[code * glyphHeight + y];
    const first = ((top + y) * scale - target.top) * stride + left * scale;
    let at = first;
    for (let bit = 7; bit >= 0; --bit) {
      const pixel = (row >> bit) & 1 ? ink : paper;
      for (const end = at + across; at < end;) pixels[at++] = pixel;
    }
    for (let r = 1; r < scale; ++r) pixels.copyWithin(first + r * stride, first, at);
  }
}

// Cells from..to - 1 of one row (from 0) into target.pixels, the edit mark's cell too where
// it is among them. The target is the picture at target.scale device pixels a font pixel,
// or a strip of it: its pixel rows from device row target.top, target.stride pixels a row.
// pixelFor(index) gives a colour index's pixel.
export function paintRow(target, frame, bits, pixelFor, row, from, to) {
  const width = cellWidth(frame);
  const paper = pixelFor(0);
  for (let c = from; c < to; ++c) {
    const i = 2 * (row * frame.width + c);
    const attr = frame.cells[i + 1];
    const code = attr & blankBit ? 32 : frame.cells[i];
    paintCell(target, c * width, row * glyphHeight, width, bits, code, pixelFor(attr & 15),
      paper, false);
  }
  // The edit mark's cell as the engine resolved it: the cell in one colour, the character
  // in another, and in insert mode an underline (the PC's lowest pixel rows).
  const mark = markCell(frame);
  if (mark && mark.row === row && mark.column >= from && mark.column < to) {
    paintCell(target, mark.column * width, row * glyphHeight, width, bits, frame.mark.glyph,
      pixelFor(frame.mark.glyphColor), pixelFor(frame.mark.cellColor), frame.mark.shape === 2);
  }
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

// The whole frame into pixels of stride pictureSize(frame).width * scale.
export function paintFrame(pixels, frame, bits, pixelFor, scale = 1) {
  const target = { pixels, stride: pictureSize(frame).width * scale, scale, top: 0 };
  for (let r = 0; r < frame.height; ++r) paintRow(target, frame, bits, pixelFor, r, 0, frame.width);
}
