// What goes over the data channel, and the checks on what comes from it.
//
// Host to guest, binary: one type byte, then a frame as the page copies it (mode, width,
// height, background, the edit mark's shape, row, column, glyph colour, cell colour and
// glyph, one byte each, then the cells, two bytes each), raw or deflated. Host to guest, text:
// "bye" (the host stops playing with the guest, or leaves).
// Guest to host: a key as its key-ring entry, 4 bytes little-endian; or the text "bye".

export const frameRaw = 1;
export const frameDeflated = 2;
const headerBytes = 10;
const maxCells = 80 * 30;
export const maxFrameBytes = headerBytes + 2 * maxCells;

export function encodeFrame(frame) {
  const m = frame.mark;
  const out = new Uint8Array(headerBytes + frame.cells.length);
  out.set([frame.mode, frame.width, frame.height, frame.background, m.shape, m.row, m.column,
    m.glyphColor, m.cellColor, m.glyph]);
  out.set(frame.cells, headerBytes);
  return out;
}

// The frame the bytes hold, or null unless they are one the host's engine could have made.
export function decodeFrame(bytes) {
  if (bytes.length < headerBytes) return null;
  const [mode, width, height, background, shape, row, column, glyphColor, cellColor, glyph] =
    bytes;
  const fits = mode <= 2 && width <= 80 && height <= 30 && background < 16 && shape <= 2 &&
    glyphColor < 16 && cellColor < 16 && bytes.length === headerBytes + 2 * width * height &&
    (shape === 0 || (row >= 1 && row <= height && column >= 1 && column <= width));
  if (!fits) return null;
  return {
    mode, width, height, background,
    mark: { shape, row, column, glyphColor, cellColor, glyph },
    cells: bytes.slice(headerBytes),
  };
}

export function sameBytes(a, b) {
  if (!a || !b || a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

async function readAll(stream, limit) {
  const reader = stream.getReader();
  const parts = [];
  let length = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    length += value.length;
    if (length > limit) {
      await reader.cancel();
      return null;
    }
    parts.push(value);
  }
  const out = new Uint8Array(length);
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

export async function deflate(bytes) {
  return readAll(new Blob([bytes]).stream().pipeThrough(new CompressionStream("deflate-raw")),
    Infinity);
}

// The inflated bytes, or null if they are not deflated data or would exceed `limit`.
export async function inflate(bytes, limit) {
  try {
    return await readAll(
      new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate-raw")), limit);
  } catch (error) {
    return null;
  }
}

// The message that carries a frame: deflated when that is smaller.
export async function frameMessage(encoded) {
  const packed = await deflate(encoded);
  const deflated = packed.length < encoded.length;
  const body = deflated ? packed : encoded;
  const out = new Uint8Array(1 + body.length);
  out[0] = deflated ? frameDeflated : frameRaw;
  out.set(body, 1);
  return out;
}

// What a message from the host says: { frame }, { control: "bye" }, or null.
export async function readHostMessage(data) {
  if (typeof data === "string") return data === "bye" ? { control: data } : null;
  if (!(data instanceof ArrayBuffer) || data.byteLength < 1) return null;
  const bytes = new Uint8Array(data);
  let body = bytes.subarray(1);
  if (bytes[0] === frameDeflated) body = await inflate(body, maxFrameBytes);
  else if (bytes[0] !== frameRaw) return null;
  const frame = body && decodeFrame(body);
  return frame ? { frame } : null;
}

export function keyMessage(entry) {
  const out = new ArrayBuffer(4);
  new DataView(out).setInt32(0, entry, true);
  return out;
}

// What a message from the guest says: { key: entry }, { control: "bye" }, or null for
// anything else, which is dropped unread.
export function readGuestMessage(data) {
  if (data === "bye") return { control: "bye" };
  if (!(data instanceof ArrayBuffer) || data.byteLength !== 4) return null;
  return { key: new DataView(data).getInt32(0, true) };
}
