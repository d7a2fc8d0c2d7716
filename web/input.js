// The keyboard: each key-down becomes a key ring entry. Key listeners see every entry the
// page's own keyboard makes before it goes to the engine, and may keep it from going.
import { writeKeyEntry } from "./keyring.js";
import { isBrowserKey, pcKeyEntry, keyDownOnly } from "./keys.js";
import { page } from "./state.js";

const keyListeners = new Set();

// listener(entry, event) for each key of this page's keyboard; returning false keeps the
// entry from the engine. Returns a function that stops the listener.
export function onKey(listener) {
  keyListeners.add(listener);
  return () => keyListeners.delete(listener);
}

// An entry into the engine's key ring, as if typed here (from the keyboard, or from a
// computer player or a network peer). False when there is no engine or the ring is full.
export function sendKey(entry) {
  const ring = page.keyRing;
  if (!ring || page.ended) return false;
  return writeKeyEntry(ring, entry);
}

// Keys that are not the game's: the browser's own, those for a control of the page that has
// the focus (Enter and Space press a button), and all of them once the game has ended.
function leftToTheBrowser(event) {
  if (page.ended || event.isComposing || isBrowserKey(event)) return true;
  const target = event.target;
  if (target instanceof HTMLInputElement) return true;
  return target instanceof HTMLButtonElement && (event.key === "Enter" || event.key === " ");
}

function onKeyDown(event) {
  if (leftToTheBrowser(event)) return;
  const entry = pcKeyEntry(event);
  // A held modifier repeats its key-down; one key going down is one event on the PC.
  if (event.repeat && entry === keyDownOnly) return;
  event.preventDefault();
  let forward = true;
  for (const listener of keyListeners) {
    if (listener(entry, event) === false) forward = false;
  }
  if (!forward) return;
  page.figures.lastKeyAt = performance.now();
  sendKey(entry);
}

export function listenToKeyboard() {
  window.addEventListener("keydown", onKeyDown);
}
