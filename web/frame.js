// Reading the frame the engine publishes in shared memory: the header words and the cells
// after them, under the engine's sequence lock (odd while it writes).
import { cp437Glyphs } from "./cp437.js";
import { frameLayout as at } from "./tables.js";

// The views of the frame at that address of the engine's memory.
export function frameViews(buffer, address) {
  return {
    words: new Int32Array(buffer, address, at.headerWords),
    bytes: new Uint8Array(buffer, address + at.cellsByte, 2 * at.maxCells),
  };
}

// A copy of the frame, or null when every try met the engine writing (the caller reads the
// next one instead). The copy is the page's frame object: what hooks receive and can draw.
export function copyFrame(words, bytes) {
  for (let tries = 0; tries < 8; ++tries) {
    const before = Atomics.load(words, at.sequence);
    if (before & 1) continue;
    const width = words[at.width];
    const height = words[at.height];
    const frame = {
      mode: words[at.mode], width, height, background: words[at.background],
      mark: {
        shape: words[at.markShape], row: words[at.markRow], column: words[at.markColumn],
        glyphColor: words[at.markGlyphColor], cellColor: words[at.markCellColor],
        glyph: words[at.markGlyph],
      },
      cells: bytes.slice(0, 2 * width * height),
    };
    if (Atomics.load(words, at.sequence) === before) return frame;
  }
  return null;
}

const lines = new WeakMap();
const texts = new WeakMap();

// The frame's rows as text, blank cells as spaces: built once a frame, however many parts of
// the page read them.
export function frameLines(frame) {
  let rows = lines.get(frame);
  if (rows === undefined) {
    rows = buildLines(frame);
    lines.set(frame, rows);
  }
  return rows;
}

// The frame's text, one line a row.
export function frameText(frame) {
  let text = texts.get(frame);
  if (text === undefined) {
    text = frameLines(frame).join("\n");
    texts.set(frame, text);
  }
  return text;
}

function buildLines(frame) {
  const rows = [];
  for (let r = 0; r < frame.height; ++r) {
    let line = "";
    for (let c = 0; c < frame.width; ++c) {
      const i = 2 * (r * frame.width + c);
      line += (frame.cells[i + 1] & at.blankBit) ? " " : cp437Glyphs[frame.cells[i]];
    }
    rows.push(line);
  }
  return rows;
}
