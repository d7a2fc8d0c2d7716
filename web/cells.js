// Drawing a frame's cells on the canvas from the glyph sheet (glyphs.js): the canvas holds
// the picture at a whole number of canvas pixels a font pixel (fitCells says how many), each
// glyph copied from a sheet of the glyphs in its ink colour and enlarged without smoothing,
// so edges stay sharp and neighbouring cells meet without a seam (the page's style shows the
// canvas at whole device pixels a canvas pixel unsmoothed, or larger or smaller still,
// smoothed). Only the cells that changed since the last frame drawn are drawn again, one
// strip a changed row: its paper, then its glyphs. It exports colourOf and
// drawCells(canvas, frame), and fitCells for the layout.
import { cellLook, changedRows, glyphBits, markCell, paintSheet, pictureSize } from "./glyphs.js";
import { palette } from "./tables.js";

export { fitCells } from "./glyphs.js";

export const glyphSheetUrl = "unifont-cp437.png";

const glyphHeight = 16;

const state = {
  bits: null,  // 16 bytes a code, one a pixel row, the leftmost pixel in the high bit
  sheets: new Map(),  // "#rrggbb" to a canvas of the glyph sheet in that colour
  empty: null,  // for each code, whether its glyph lights no pixel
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
    const glyphOf = (code) => state.bits.subarray(code * glyphHeight, (code + 1) * glyphHeight);
    state.empty = Array.from({ length: 256 }, (_, code) => glyphOf(code).every((b) => !b));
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

function inkSheet(colour) {
  let sheet = state.sheets.get(colour);
  if (!sheet) {
    sheet = document.createElement("canvas");
    sheet.width = 128;
    sheet.height = 256;
    const ctx = sheet.getContext("2d");
    const image = ctx.createImageData(128, 256);
    paintSheet(new Uint32Array(image.data.buffer), state.bits, pixelOf(colour));
    ctx.putImageData(image, 0, 0);
    state.sheets.set(colour, sheet);
  }
  return sheet;
}

// Cells from..to - 1 of one row at scale device pixels a font pixel.
function drawRow(ctx, frame, row, from, to, scale) {
  const width = (pictureSize(frame).width / frame.width) * scale;
  const high = glyphHeight * scale;
  const top = row * high;
  ctx.fillStyle = colourOf(frame, 0);
  ctx.fillRect(from * width, top, (to - from) * width, high);
  const mark = markCell(frame);
  for (let column = from; column < to; ++column) {
    const look = cellLook(frame, row, column, mark);
    const left = column * width;
    if (look.paper !== 0) {
      ctx.fillStyle = colourOf(frame, look.paper);
      ctx.fillRect(left, top, width, high);
    }
    const ink = colourOf(frame, look.ink);
    if (!state.empty[look.code]) {
      ctx.drawImage(inkSheet(ink), (look.code % 16) * 8, Math.floor(look.code / 16) * glyphHeight,
        8, glyphHeight, left, top, width, high);
    }
    if (look.underline) {
      ctx.fillStyle = ink;
      ctx.fillRect(left, top + high - 2 * scale, width, 2 * scale);
    }
  }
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
  ctx.imageSmoothingEnabled = false;
  rows.forEach((span, row) => {
    if (span) drawRow(ctx, frame, row, span[0], span[1], scale);
  });
  state.drawn = drawnCopy(canvas, frame);
}

loadGlyphs();
