// Reading the frame the engine publishes in shared memory: words 0 to 11 and the cells from
// byte 48, under the engine's sequence lock (odd while it writes).
import { cp437Glyphs } from "./cp437.js";

export const frameHeaderWords = 12;
export const frameCellsByte = 48;
export const maxCells = 80 * 30;
export const blankBit = 0x80;

// A copy of the frame, or null when every try met the engine writing (the caller reads the
// next one instead). The copy is the page's frame object: what hooks receive and can draw.
export function copyFrame(words, bytes) {
  for (let tries = 0; tries < 8; ++tries) {
    const before = Atomics.load(words, 0);
    if (before & 1) continue;
    const width = words[3];
    const height = words[4];
    const frame = {
      mode: words[2], width, height, background: words[5],
      mark: {
        shape: words[6], row: words[7], column: words[8], glyphColor: words[9],
        cellColor: words[10], glyph: words[11],
      },
      cells: bytes.slice(0, 2 * width * height),
    };
    if (Atomics.load(words, 0) === before) return frame;
  }
  return null;
}

// The frame's text, one line a row, blank cells as spaces.
export function frameText(frame) {
  const rows = [];
  for (let r = 0; r < frame.height; ++r) {
    let line = "";
    for (let c = 0; c < frame.width; ++c) {
      const i = 2 * (r * frame.width + c);
      line += (frame.cells[i + 1] & blankBit) ? " " : cp437Glyphs[frame.cells[i]];
    }
    rows.push(line);
  }
  return rows.join("\n");
}
