// Drawing a frame's cells on the canvas from the glyph sheet (glyphs.js): the frame is
// painted at one pixel per font pixel and copied onto the canvas enlarged by a whole number
// of device pixels, without smoothing, so edges stay sharp and neighbouring cells meet
// without a seam (the page's style may show the canvas larger or smaller still, smoothed).
// Only the cells that changed since the last frame drawn are painted and copied again, one
// strip a changed row. It exports colourOf and drawCells(canvas, frame), and fitCells for the
// layout.
import { changedRows, glyphBits, paintRow, pictureSize } from "./glyphs.js";
import { palette } from "./tables.js";

export { fitCells } from "./glyphs.js";

export const glyphSheetUrl = "unifont-cp437.png";

const glyphHeight = 16;

const state = {
  bits: null,  // 16 bytes a code, one a pixel row, the leftmost pixel in the high bit
  native: null,  // a canvas of one pixel per font pixel
  image: null,  // its pixels, kept between frames so that only changed cells are painted
  pixels: new Map(),  // "#rrggbb" to a pixel in the ImageData's memory order
  waiting: null,  // the canvas and frame drawn before the sheet came, drawn again once it has
  drawn: null,  // what the canvas shows: its size and a copy of the frame's cells and mark
};

// Colour 0 is the display's one background setting, wherever it is used: a character in
// colour 0, or the exclusive-or of the edit mark with a character of its own colour, shows
// in the background colour.
export function colourOf(frame, index) {
  return palette[index === 0 && frame.mode !== 2 ? frame.background : index];
}

function loadGlyphs() {
  const image = document.createElement("img");
  image.onload = () => {
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const ctx = canvas.getContext("2d", { willReadFrequently: true });
    ctx.drawImage(image, 0, 0);
    state.bits = glyphBits(ctx.getImageData(0, 0, image.width, image.height).data, image.width);
    if (state.waiting) drawCells(...state.waiting);
    state.waiting = null;
  };
  image.onerror = () => console.warn(`The glyph sheet ${glyphSheetUrl} could not be loaded.`);
  image.src = glyphSheetUrl;
}

function pixelOf(colour) {
  let pixel = state.pixels.get(colour);
  if (pixel === undefined) {
    const n = parseInt(colour.slice(1), 16);
    pixel = new Uint32Array(new Uint8Array([n >> 16, (n >> 8) & 255, n & 255, 255]).buffer)[0];
    state.pixels.set(colour, pixel);
  }
  return pixel;
}

function nativeCanvas(frame) {
  const size = pictureSize(frame);
  if (!state.native) state.native = document.createElement("canvas");
  const native = state.native;
  if (native.width !== size.width || native.height !== size.height || !state.image) {
    native.width = size.width;
    native.height = size.height;
    state.image = native.getContext("2d").createImageData(size.width, size.height);
    state.drawn = null;
  }
  return native;
}

// What was drawn, kept apart from the frame, which its sender may reuse.
function drawnCopy(canvas, frame) {
  return {
    canvas, canvasWidth: canvas.width, canvasHeight: canvas.height,
    mode: frame.mode, width: frame.width, height: frame.height, background: frame.background,
    cells: frame.cells.slice(0, 2 * frame.width * frame.height), mark: { ...frame.mark },
  };
}

function drawnBefore(canvas) {
  const drawn = state.drawn;
  const same = drawn && drawn.canvas === canvas && drawn.canvasWidth === canvas.width &&
    drawn.canvasHeight === canvas.height;
  return same ? drawn : null;
}

// The canvas, changed cells only. Until the sheet is loaded, and on an empty page, it shows
// the background alone.
export function drawCells(canvas, frame) {
  const ctx = canvas.getContext("2d");
  if (!frame.width || !state.bits) {
    if (!state.bits) state.waiting = [canvas, frame];
    state.drawn = null;
    ctx.fillStyle = colourOf(frame, 0);
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    return;
  }
  const native = nativeCanvas(frame);
  const rows = changedRows(drawnBefore(canvas), frame);
  const pixels = new Uint32Array(state.image.data.buffer);
  const pixelFor = (index) => pixelOf(colourOf(frame, index));
  const nativeCtx = native.getContext("2d");
  const across = pictureSize(frame).width / frame.width;
  const scale = canvas.width / native.width;
  ctx.imageSmoothingEnabled = false;
  rows.forEach((span, row) => {
    if (!span) return;
    paintRow(pixels, frame, state.bits, pixelFor, row, span[0], span[1]);
    const left = span[0] * across;
    const width = (span[1] - span[0]) * across;
    const top = row * glyphHeight;
    nativeCtx.putImageData(state.image, 0, 0, left, top, width, glyphHeight);
    ctx.drawImage(native, left, top, width, glyphHeight,
      left * scale, top * scale, width * scale, glyphHeight * scale);
  });
  state.drawn = drawnCopy(canvas, frame);
}

loadGlyphs();
