// Drawing a frame's cells on the canvas. Everything that decides how a character looks is
// here, so that another way of drawing glyphs can replace this module whole: it exports
// colourOf and drawCells(canvas, frame).
import { cp437Glyphs } from "./cp437.js";
import { palette } from "./tables.js";

// Colour 0 is the display's one background setting, wherever it is used: a character in
// colour 0, or the exclusive-or of the edit mark with a character of its own colour, shows
// in the background colour.
export function colourOf(frame, index) {
  return palette[index === 0 && frame.mode !== 2 ? frame.background : index];
}

// Characters the PC draws as whole areas of its cell: blocks and shades.
function drawBlock(ctx, code, x, y, w, h) {
  switch (code) {
    case 219: ctx.fillRect(x, y, w, h); return true;
    case 220: ctx.fillRect(x, y + h / 2, w, h - h / 2); return true;
    case 223: ctx.fillRect(x, y, w, h / 2); return true;
    case 221: ctx.fillRect(x, y, w / 2, h); return true;
    case 222: ctx.fillRect(x + w / 2, y, w - w / 2, h); return true;
    case 176: case 177: case 178: {
      // 8 x 8 pixels of the PC's cell, one in four, two in four or three in four lit.
      const px = w / 8;
      const py = h / 8;
      for (let j = 0; j < 8; ++j) {
        for (let i = 0; i < 8; ++i) {
          const lit = code === 176 ? (i % 2 === 0 && j % 2 === 0)
            : code === 177 ? ((i + j) % 2 === 0) : !(i % 2 === 1 && j % 2 === 1);
          if (lit) ctx.fillRect(x + i * px, y + j * py, px, py);
        }
      }
      return true;
    }
    default: return false;
  }
}

function drawGlyph(ctx, code, x, y, w, h, glyphScale) {
  if (code === 32 || code === 0 || code === 255) return;
  if (drawBlock(ctx, code, x, y, w, h)) return;
  ctx.save();
  ctx.translate(x + w / 2, y + h / 2);
  ctx.scale(glyphScale, 1);
  ctx.fillText(cp437Glyphs[code], 0, 0);
  ctx.restore();
}

// The whole canvas: the background, every cell that is not blank, the edit mark.
export function drawCells(canvas, frame) {
  const ctx = canvas.getContext("2d");
  ctx.fillStyle = colourOf(frame, 0);
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  if (!frame.width) return;
  // Cell edges on whole device pixels, so that neighbouring blocks join without a seam.
  const xs = Array.from({ length: frame.width + 1 },
    (_, c) => Math.round(c * canvas.width / frame.width));
  const ys = Array.from({ length: frame.height + 1 },
    (_, r) => Math.round(r * canvas.height / frame.height));
  const h = canvas.height / frame.height;
  ctx.font = `${Math.round(h * 0.95)}px "DejaVu Sans Mono", monospace`;
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  const glyphScale = Math.min(2, (canvas.width / frame.width) /
    Math.max(1, ctx.measureText("M").width));
  for (let r = 0; r < frame.height; ++r) {
    for (let c = 0; c < frame.width; ++c) {
      const i = 2 * (r * frame.width + c);
      const attr = frame.cells[i + 1];
      if (attr & 0x80) continue;
      ctx.fillStyle = colourOf(frame, attr & 15);
      drawGlyph(ctx, frame.cells[i], xs[c], ys[r], xs[c + 1] - xs[c], ys[r + 1] - ys[r],
        glyphScale);
    }
  }
  drawMark(ctx, frame, xs, ys, glyphScale);
}

// The edit mark's cell, resolved by the engine: the cell in one colour, the character there
// in another, and in insert mode over a character an underline (the PC's lowest pixel rows).
function drawMark(ctx, frame, xs, ys, glyphScale) {
  const mark = frame.mark;
  if (!mark.shape) return;
  const x = xs[mark.column - 1];
  const y = ys[mark.row - 1];
  const w = xs[mark.column] - x;
  const h = ys[mark.row] - y;
  ctx.fillStyle = colourOf(frame, mark.cellColor);
  ctx.fillRect(x, y, w, h);
  ctx.fillStyle = colourOf(frame, mark.glyphColor);
  drawGlyph(ctx, mark.glyph, x, y, w, h, glyphScale);
  if (mark.shape === 2) {
    const line = Math.max(1, Math.round(h / 8));
    ctx.fillRect(x, y + h - line, w, line);
  }
}
