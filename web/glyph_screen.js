"use strict";
// The text screen drawn as the PC draws it: every cell from the glyph sheet's 8 x 16 bitmap
// (GNU Unifont, made into code page 437 at build time), twice as wide on the 40-column
// screens as the PC's 40-column mode draws them. The frame is painted at one pixel per font
// pixel and then enlarged by a whole number of device pixels without smoothing, so edges stay
// sharp and neighbouring cells meet without a seam.

const glyphScreen = (() => {
  const glyphHeight = 16;
  const state = {
    bits: null,  // 16 bytes a code, one a pixel row, the leftmost pixel in the high bit
    native: null,  // a canvas of one pixel per font pixel
    image: null,
    colours: new Map(),  // "#rrggbb" to a pixel of the ImageData's memory order
  };

  // The sheet holds code c at column c % 16, row c / 16; its lit pixels are white.
  function readSheet(image) {
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const ctx = canvas.getContext("2d", { willReadFrequently: true });
    ctx.drawImage(image, 0, 0);
    const rgba = ctx.getImageData(0, 0, image.width, image.height).data;
    const bits = new Uint8Array(256 * glyphHeight);
    for (let code = 0; code < 256; ++code) {
      for (let y = 0; y < glyphHeight; ++y) {
        let row = 0;
        for (let x = 0; x < 8; ++x) {
          const at = 4 * ((Math.floor(code / 16) * glyphHeight + y) * image.width +
            (code % 16) * 8 + x);
          row = (row << 1) | (rgba[at] > 127 ? 1 : 0);
        }
        bits[code * glyphHeight + y] = row;
      }
    }
    return bits;
  }

  // Loads the sheet; onLoad runs once it can be drawn from, onFail with a reason.
  function load(url, onLoad, onFail) {
    const image = new Image();
    image.onload = () => {
      state.bits = readSheet(image);
      onLoad();
    };
    image.onerror = () => onFail(`the glyph sheet ${url} could not be loaded`);
    image.src = url;
  }

  // Font pixels across one cell: 40-column screens double them.
  function cellWidth(frame) {
    return frame.width <= 40 ? 16 : 8;
  }

  // The screen's size in font pixels; before the first frame, the 40 x 25 screen's.
  function pictureSize(frame) {
    if (!frame || !frame.width) return { width: 40 * 16, height: 25 * glyphHeight };
    return { width: frame.width * cellWidth(frame), height: frame.height * glyphHeight };
  }

  // The largest size that fits a room of roomWidth x roomHeight CSS pixels at the given
  // device pixel ratio: a whole number of device pixels for each font pixel wherever at
  // least one fits, else the room itself.
  function fit(frame, roomWidth, roomHeight, ratio) {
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

  function pixelOf(colour) {
    let pixel = state.colours.get(colour);
    if (pixel === undefined) {
      const n = parseInt(colour.slice(1), 16);
      const bytes = new Uint8Array([n >> 16, (n >> 8) & 255, n & 255, 255]);
      pixel = new Uint32Array(bytes.buffer)[0];
      state.colours.set(colour, pixel);
    }
    return pixel;
  }

  // One cell: the glyph's lit pixels in ink, the others in paper; underline lights the
  // cell's lowest pixel rows as well.
  function paintCell(pixels, stride, left, top, width, code, ink, paper, underline) {
    const repeat = width / 8;
    for (let y = 0; y < glyphHeight; ++y) {
      const row = underline && y >= glyphHeight - 2 ? 255 : state.bits[code * glyphHeight + y];
      let at = (top + y) * stride + left;
      for (let bit = 7; bit >= 0; --bit) {
        const pixel = (row >> bit) & 1 ? ink : paper;
        for (let r = 0; r < repeat; ++r) pixels[at++] = pixel;
      }
    }
  }

  function paintFrame(frame, colourOf) {
    const size = pictureSize(frame);
    if (!state.native) state.native = document.createElement("canvas");
    const native = state.native;
    if (native.width !== size.width || native.height !== size.height || !state.image) {
      native.width = size.width;
      native.height = size.height;
      state.image = native.getContext("2d").createImageData(size.width, size.height);
    }
    const pixels = new Uint32Array(state.image.data.buffer);
    const width = cellWidth(frame);
    const paper = pixelOf(colourOf(0));
    for (let r = 0; r < frame.height; ++r) {
      for (let c = 0; c < frame.width; ++c) {
        const i = 2 * (r * frame.width + c);
        const attr = frame.cells[i + 1];
        const code = attr & 0x80 ? 32 : frame.cells[i];
        paintCell(pixels, size.width, c * width, r * glyphHeight, width, code,
          pixelOf(colourOf(attr & 15)), paper, false);
      }
    }
    // The edit mark's cell as the engine resolved it: the cell in one colour, the character
    // in another, and in insert mode an underline.
    const mark = frame.mark;
    if (mark && mark.shape && mark.row >= 1 && mark.row <= frame.height &&
        mark.column >= 1 && mark.column <= frame.width) {
      paintCell(pixels, size.width, (mark.column - 1) * width, (mark.row - 1) * glyphHeight,
        width, mark.glyph, pixelOf(colourOf(mark.glyphColor)), pixelOf(colourOf(mark.cellColor)),
        mark.shape === 2);
    }
    native.getContext("2d").putImageData(state.image, 0, 0);
    return native;
  }

  // Draws the frame over the whole canvas; colourOf gives a colour index's "#rrggbb".
  // Until the sheet is loaded, or on an empty page, the canvas shows the background alone.
  function draw(canvas, frame, colourOf) {
    const ctx = canvas.getContext("2d");
    if (!frame || !frame.width || !state.bits) {
      ctx.fillStyle = colourOf(0);
      ctx.fillRect(0, 0, canvas.width, canvas.height);
      return;
    }
    const native = paintFrame(frame, colourOf);
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(native, 0, 0, canvas.width, canvas.height);
  }

  return { load, fit, draw, pictureSize, cellWidth, bits: () => state.bits };
})();
