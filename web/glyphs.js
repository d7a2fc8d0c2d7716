// The PC's text screen as pixels: each cell's glyph from the glyph sheet's 8 x 16 bitmap
// (GNU Unifont made into code page 437 at build time), twice as wide on the 40-column
// screens as the PC's 40-column mode draws them, and the whole-pixel scale the picture is
// shown at. Nothing here touches the page, so node tests it.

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

// The largest size of the picture in a room of roomWidth x roomHeight CSS pixels at the
// given device pixel ratio: a whole number of device pixels for each font pixel wherever one
// at least fits, else as much as the room holds (still without smoothing).
export function fitCells(frame, roomWidth, roomHeight, ratio) {
  const size = pictureSize(frame);
  const most = Math.min(roomWidth * ratio / size.width, roomHeight * ratio / size.height);
  const scale = most >= 1 ? Math.floor(most) : Math.max(most, 0.05);
  const deviceWidth = Math.max(1, Math.round(size.width * scale));
  const deviceHeight = Math.max(1, Math.round(size.height * scale));
  return {
    scale, deviceWidth, deviceHeight,
    cssWidth: deviceWidth / ratio, cssHeight: deviceHeight / ratio,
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

// One cell into the picture's pixels: the glyph's lit pixels in ink, the others in paper; an
// underline lights the cell's two lowest pixel rows as well.
export function paintCell(pixels, stride, left, top, width, bits, code, ink, paper, underline) {
  const repeat = width / 8;
  for (let y = 0; y < glyphHeight; ++y) {
    const row = underline && y >= glyphHeight - 2 ? 255 : bits[code * glyphHeight + y];
    let at = (top + y) * stride + left;
    for (let bit = 7; bit >= 0; --bit) {
      const pixel = (row >> bit) & 1 ? ink : paper;
      for (let r = 0; r < repeat; ++r) pixels[at++] = pixel;
    }
  }
}

// The whole frame into pixels of stride pictureSize(frame).width; pixelFor(index) gives a
// colour index's pixel.
export function paintFrame(pixels, frame, bits, pixelFor) {
  const stride = pictureSize(frame).width;
  const width = cellWidth(frame);
  const paper = pixelFor(0);
  for (let r = 0; r < frame.height; ++r) {
    for (let c = 0; c < frame.width; ++c) {
      const i = 2 * (r * frame.width + c);
      const attr = frame.cells[i + 1];
      const code = attr & blankBit ? 32 : frame.cells[i];
      paintCell(pixels, stride, c * width, r * glyphHeight, width, bits, code,
        pixelFor(attr & 15), paper, false);
    }
  }
  // The edit mark's cell as the engine resolved it: the cell in one colour, the character
  // in another, and in insert mode an underline (the PC's lowest pixel rows).
  const mark = frame.mark;
  if (mark && mark.shape && mark.row >= 1 && mark.row <= frame.height &&
      mark.column >= 1 && mark.column <= frame.width) {
    paintCell(pixels, stride, (mark.column - 1) * width, (mark.row - 1) * glyphHeight, width,
      bits, mark.glyph, pixelFor(mark.glyphColor), pixelFor(mark.cellColor), mark.shape === 2);
  }
}
