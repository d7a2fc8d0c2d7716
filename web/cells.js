// Drawing a frame's cells on the canvas from the glyph sheet (glyphs.js): the frame is
// painted at one pixel per font pixel and then enlarged by a whole number of device pixels
// without smoothing, so edges stay sharp and neighbouring cells meet without a seam; only a
// window too small for the font's own size shrinks it, smoothed. It
// exports colourOf and drawCells(canvas, frame), and fitCells for the layout.
import { glyphBits, paintFrame, pictureSize } from "./glyphs.js";
import { palette } from "./tables.js";

export { fitCells } from "./glyphs.js";

export const glyphSheetUrl = "unifont-cp437.png";

const state = {
  bits: null,  // 16 bytes a code, one a pixel row, the leftmost pixel in the high bit
  native: null,  // a canvas of one pixel per font pixel
  image: null,
  pixels: new Map(),  // "#rrggbb" to a pixel in the ImageData's memory order
  waiting: null,  // the canvas and frame drawn before the sheet came, drawn again once it has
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

function nativePicture(frame) {
  const size = pictureSize(frame);
  if (!state.native) state.native = document.createElement("canvas");
  const native = state.native;
  if (native.width !== size.width || native.height !== size.height || !state.image) {
    native.width = size.width;
    native.height = size.height;
    state.image = native.getContext("2d").createImageData(size.width, size.height);
  }
  paintFrame(new Uint32Array(state.image.data.buffer), frame, state.bits,
    (index) => pixelOf(colourOf(frame, index)));
  native.getContext("2d").putImageData(state.image, 0, 0);
  return native;
}

// The whole canvas. Until the sheet is loaded, and on an empty page, it shows the
// background alone.
export function drawCells(canvas, frame) {
  const ctx = canvas.getContext("2d");
  if (!frame.width || !state.bits) {
    if (!state.bits) state.waiting = [canvas, frame];
    ctx.fillStyle = colourOf(frame, 0);
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    return;
  }
  const native = nativePicture(frame);
  // Enlarged, by whole device pixels, without smoothing; shrunk (a window too small for one
  // device pixel a font pixel), smoothed, since dropping whole rows of pixels breaks letters.
  ctx.imageSmoothingEnabled = canvas.width < native.width;
  ctx.drawImage(native, 0, 0, canvas.width, canvas.height);
}

loadGlyphs();
