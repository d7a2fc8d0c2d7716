// Drawing a frame's cells on the canvas from the glyph sheet (glyphs.js): the canvas holds
// the picture at a whole number of device pixels a font pixel, so edges stay sharp and
// neighbouring cells meet without a seam (the page's style may show the canvas larger or
// smaller still, smoothed). Only the cells that changed since the last frame drawn are
// painted and put on the canvas, one strip a changed row. It exports colourOf and
// drawCells(canvas, frame), and fitCells for the layout.
import { changedRows, glyphBits, paintRow, pictureSize } from "./glyphs.js";
import { palette } from "./tables.js";

export { fitCells } from "./glyphs.js";

export const glyphSheetUrl = "unifont-cp437.png";

const glyphHeight = 16;

const state = {
  bits: null,  // 16 bytes a code, one a pixel row, the leftmost pixel in the high bit
  strip: null,  // one row of cells across the canvas, painted and put on it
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

function stripFor(ctx, width, height) {
  if (!state.strip || state.strip.width !== width || state.strip.height !== height) {
    state.strip = ctx.createImageData(width, height);
  }
  return state.strip;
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
  const rows = changedRows(drawnBefore(canvas), frame);
  const scale = Math.max(1, Math.floor(canvas.width / pictureSize(frame).width));
  const high = glyphHeight * scale;
  const strip = stripFor(ctx, canvas.width, high);
  const target = { pixels: new Uint32Array(strip.data.buffer), stride: strip.width, scale };
  const pixelFor = (index) => pixelOf(colourOf(frame, index));
  const across = (pictureSize(frame).width / frame.width) * scale;
  rows.forEach((span, row) => {
    if (!span) return;
    target.top = row * high;
    paintRow(target, frame, state.bits, pixelFor, row, span[0], span[1]);
    ctx.putImageData(strip, 0, target.top, span[0] * across, 0, (span[1] - span[0]) * across,
      high);
  });
  state.drawn = drawnCopy(canvas, frame);
}

loadGlyphs();
