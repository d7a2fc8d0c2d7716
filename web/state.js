// What the page's modules share: the engine's views, the last frame, and the pace figures.
// Tests and the browser's console reach it as zkPage.
export const page = {
  keyRing: null,       // Int32Array view of the key ring, from word 0
  frameWords: null,    // Int32Array view of the published frame
  frameBytes: null,    // Uint8Array view of its cells
  frame: null,         // the last whole frame shown (the engine's, or one drawn from elsewhere)
  ended: false,
  // For the pace figures: when frames came (ms since the page began to load) and how long
  // a key took to show.
  figures: { firstFrame: 0, frames: [], lastKeyAt: 0, keyToScreen: [] },
};
globalThis.zkPage = page;

export const $ = (id) => document.getElementById(id);
