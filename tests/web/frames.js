// Frames as the engine publishes them, for the tests of what the page reads from a screen.

// A 40 x 25 frame showing `rows` from row 1, colour 1, with the edit mark at `mark` if given.
export function frameOf(rows, mark = null) {
  const width = 40;
  const height = 25;
  const cells = new Uint8Array(2 * width * height);
  for (let r = 0; r < height; ++r) {
    const text = rows[r] || "";
    for (let c = 0; c < width; ++c) {
      cells[2 * (r * width + c)] = c < text.length ? text.charCodeAt(c) : 32;
      cells[2 * (r * width + c) + 1] = c < text.length ? 1 : 0x81;
    }
  }
  return {
    mode: 1, width, height, background: 7,
    mark: mark ? { shape: 1, row: mark[0], column: mark[1], glyphColor: 1, cellColor: 7, glyph: 32 }
      : { shape: 0, row: 0, column: 0, glyphColor: 0, cellColor: 0, glyph: 0 },
    cells,
  };
}
