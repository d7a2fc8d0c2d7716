// What goes over the data channel, and the checks on what comes from it.
//
// Host to peer, binary: one type byte, the frame's number (4 bytes little-endian), then a
// frame as the page copies it (mode, width, height, background, the edit mark's shape, row,
// column, glyph colour, cell colour and glyph, one byte each, then the cells, two bytes
// each): whole, raw or deflated, or as its exclusive-or difference from the frame before it
// (the number one less), its zero bytes in runs (0, then the run's length less one), deflated. Host to peer, text: "bye" (the host stops playing with
// this peer, or leaves), "ping" (the heartbeat), "role:player" or "role:watcher".
// Peer to host: a key as its key-ring entry, 4 bytes little-endian; or the text "hello" (a
// peer asks for its place and a whole frame), "again" (a difference did not fit the frame
// it has: a whole one, please), "ping" or "bye".

import { frameLayout } from "./tables.js";

export const frameRaw = 1;
export const frameDeflated = 2;
export const frameDifference = 3;
const numberBytes = 4;
const headerBytes = 10;
export const maxFrameBytes = headerBytes + 2 * frameLayout.maxCells;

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
  const fits = mode <= frameLayout.helpMode && width <= frameLayout.maxWidth &&
    height <= frameLayout.maxHeight && background < 16 && shape <= 2 &&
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

function xor(a, b) {
  const out = new Uint8Array(a.length);
  for (let i = 0; i < a.length; ++i) out[i] = a[i] ^ b[i];
  return out;
}

// A difference is mostly zeros, which deflate alone codes at some 13 bits for every 258;
// as runs they cost a few bytes a frame.
function packZeros(bytes) {
  const out = [];
  for (let i = 0; i < bytes.length;) {
    if (bytes[i] !== 0) {
      out.push(bytes[i++]);
      continue;
    }
    let run = 1;
    while (run < 256 && i + run < bytes.length && bytes[i + run] === 0) ++run;
    out.push(0, run - 1);
    i += run;
  }
  return Uint8Array.from(out);
}

// The bytes, or null if the runs are cut short or would make more than `limit`.
function unpackZeros(packed, limit) {
  const out = new Uint8Array(limit);  // zeros already: a run only moves on
  let at = 0;
  for (let i = 0; i < packed.length; ++i) {
    if (packed[i] !== 0) {
      if (at >= limit) return null;
      out[at++] = packed[i];
      continue;
    }
    if (i + 1 >= packed.length) return null;
    at += packed[++i] + 1;
    if (at > limit) return null;
  }
  return out.subarray(0, at);
}

function withType(type, number, body) {
  const out = new Uint8Array(1 + numberBytes + body.length);
  out[0] = type;
  new DataView(out.buffer).setUint32(1, number, true);
  out.set(body, 1 + numberBytes);
  return out;
}

// The message that carries frame `number` whole: deflated when that is smaller.
export async function frameMessage(encoded, number = 0) {
  const packed = await deflate(encoded);
  const deflated = packed.length < encoded.length;
  return withType(deflated ? frameDeflated : frameRaw, number, deflated ? packed : encoded);
}

// The message that turns frame number - 1 (`before`, of the same size) into `encoded`.
export async function differenceMessage(encoded, before, number) {
  return withType(frameDifference, number, await deflate(packZeros(xor(encoded, before))));
}

// The frames the host has sent lately, by number, and the message that brings a peer from
// the one it has to the newest: a difference when it has the one before, whole otherwise.
// One message serves every peer at the same frame, so a watcher costs what a guest does.
export class FrameFeed {
  constructor() {
    this.number = 0;
    this.encoded = null;
    this.messages = new Map();
  }

  // A frame the engine showed; false when it shows what the last one did.
  push(frame) {
    const encoded = encodeFrame(frame);
    if (sameBytes(encoded, this.encoded)) return false;
    this.before = this.encoded;
    this.encoded = encoded;
    this.number = (this.number + 1) >>> 0;
    this.messages = new Map();
    return true;
  }

  // A promise of the message for a peer that has frame `has` (0: none).
  messageFor(has) {
    const fits = has !== 0 && has === ((this.number - 1) >>> 0) && this.before &&
      this.before.length === this.encoded.length;
    const key = fits ? "difference" : "whole";
    if (!this.messages.has(key)) {
      this.messages.set(key, fits ? differenceMessage(this.encoded, this.before, this.number)
        : frameMessage(this.encoded, this.number));
    }
    return this.messages.get(key);
  }
}

// The guest's side: the frame it has, and what a message from the host makes of it.
export class FrameReader {
  constructor() {
    this.number = 0;
    this.encoded = null;
  }

  // { frame } for a frame to show, { again: true } when a difference does not fit the frame
  // held (the host sends a whole one on asking), null for junk.
  async read(bytes) {
    if (bytes.length < 1 + numberBytes) return null;
    const number = new DataView(bytes.buffer, bytes.byteOffset).getUint32(1, true);
    let body = bytes.subarray(1 + numberBytes);
    if (bytes[0] === frameDifference) {
      if (!this.encoded || number !== ((this.number + 1) >>> 0)) return { again: true };
      const packed = await inflate(body, 2 * maxFrameBytes);
      const change = packed && unpackZeros(packed, maxFrameBytes);
      if (!change || change.length !== this.encoded.length) return { again: true };
      body = xor(change, this.encoded);
    } else if (bytes[0] === frameDeflated) {
      body = await inflate(body, maxFrameBytes);
    } else if (bytes[0] !== frameRaw) {
      return null;
    }
    const frame = body && decodeFrame(body);
    if (!frame) return bytes[0] === frameDifference ? { again: true } : null;
    this.number = number;
    this.encoded = body;
    return { frame };
  }
}

const hostTexts = new Set(["bye", "ping", "role:player", "role:watcher", "back"]);
const guestTexts = new Set(["bye", "ping", "hello", "again"]);

// What a message from the host says: { frameBytes } for the FrameReader, { control }, or
// null.
export function readHostMessage(data) {
  if (typeof data === "string") return hostTexts.has(data) ? { control: data } : null;
  if (!(data instanceof ArrayBuffer) || data.byteLength < 1 + numberBytes) return null;
  if (data.byteLength > 1 + numberBytes + maxFrameBytes + 64) return null;
  return { frameBytes: new Uint8Array(data) };
}

export function keyMessage(entry) {
  const out = new ArrayBuffer(4);
  new DataView(out).setInt32(0, entry, true);
  return out;
}

// What a message from a peer says: { key: entry }, { control }, or null for anything else,
// which is dropped unread.
export function readGuestMessage(data) {
  if (typeof data === "string") return guestTexts.has(data) ? { control: data } : null;
  if (!(data instanceof ArrayBuffer) || data.byteLength !== 4) return null;
  return { key: new DataView(data).getInt32(0, true) };
}
