// The keys: each key-down of the keyboard, and each press of a touch pad or a gamepad, becomes
// a key ring entry on one path. Key listeners see every entry this page's people make before
// it goes to the engine, and may keep it from going.
import { writeKeyEntry } from "./keyring.js";
import { gameReads, pcKeyEntry, keyDownOnly } from "./keys.js";
import { page, $ } from "./state.js";

const keyListeners = new Set();

// listener(entry, event) for each key of this page's people: event is the keyboard's event,
// or null for a touch pad's or a gamepad's press. Returning false keeps the entry from the
// engine. Returns a function that stops the listener.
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

// A key of this page's people, whatever they pressed it on: the listeners, then the engine.
export function pressKey(entry, event = null) {
  if (page.ended) return;
  let forward = true;
  for (const listener of keyListeners) {
    if (listener(entry, event) === false) forward = false;
  }
  if (!forward) return;
  page.figures.lastKeyAt = performance.now();
  sendKey(entry);
}

// A key held down on a touch pad or a gamepad repeats as a held keyboard key does. Returns
// the release.
const repeatDelay = 500;
const repeatEvery = 33;

export function holdKey(entry) {
  pressKey(entry);
  let timer = window.setTimeout(function repeat() {
    pressKey(entry);
    timer = window.setTimeout(repeat, repeatEvery);
  }, repeatDelay);
  return () => window.clearTimeout(timer);
}

// Whether a line is being typed: the edit mark is shown only then.
export function typingLine() {
  return Boolean(page.frame && page.frame.mark && page.frame.mark.shape);
}

// A control that takes typing: these keep the keyboard while they have the focus.
export function takesTyping(element) {
  if (!element || element.readOnly || element.disabled) return false;
  if (element.isContentEditable || element.tagName === "TEXTAREA") return true;
  if (element.tagName !== "INPUT") return false;
  return !["file", "button", "submit", "reset", "checkbox", "radio", "range", "color",
    "image"].includes(element.type);
}

// Keys that are not the game's: those it does not read (the browser's), those of a field
// that takes typing, a control's own Enter and Space, copying from a field, and all of them
// once the game has ended.
function leftToTheBrowser(event) {
  if (page.ended || event.isComposing || !gameReads(event, typingLine())) return true;
  const target = event.target;
  if (takesTyping(target)) return true;
  const field = target instanceof HTMLInputElement || target.tagName === "TEXTAREA";
  if (field && (event.ctrlKey || event.metaKey)) return true;
  const pressable = target instanceof HTMLButtonElement || target.tagName === "SUMMARY" ||
    (target instanceof HTMLInputElement && target.type === "file");
  return pressable && (event.key === "Enter" || event.key === " ");
}

function onKeyDown(event) {
  if (leftToTheBrowser(event)) return;
  const entry = pcKeyEntry(event);
  // A held modifier repeats its key-down; one key going down is one event on the PC.
  if (event.repeat && entry === keyDownOnly) return;
  event.preventDefault();
  pressKey(entry, event);
}

// A control keeps no keyboard once it has done its work: a button, a link or a choice
// clicked, a file dialog closed (or cancelled) give the focus back to the page. A field that
// takes typing keeps it, and the page says so under the screen.
function giveBackTheFocus() {
  const active = document.activeElement;
  if (active && active !== document.body && !takesTyping(active)) active.blur();
}

function sayWhereTheKeysGo(event) {
  const note = $("focus-note");
  if (!note) return;
  const typing = event.type === "focusin" && takesTyping(event.target);
  note.hidden = !typing;
}

export function listenToKeyboard() {
  window.addEventListener("keydown", onKeyDown);
  document.addEventListener("click", (event) => {
    const target = event.target;
    if (!target.closest) return;
    // At once for a button, link or summary, so that a key pressed right after the click
    // cannot press it again; a label passes its click on to its control first.
    if (target.closest("button, a, summary")) giveBackTheFocus();
    else if (target.closest("label")) window.setTimeout(giveBackTheFocus, 0);
  });
  document.addEventListener("change", giveBackTheFocus);
  document.addEventListener("cancel", giveBackTheFocus, true);  // a file dialog closed
  window.addEventListener("focus", giveBackTheFocus);  // and where no cancel is told
  document.addEventListener("focusin", sayWhereTheKeysGo);
  document.addEventListener("focusout", sayWhereTheKeysGo);
  // A click on the game's screen gives the keys back from any field.
  $("display").addEventListener("pointerdown", () => {
    if (takesTyping(document.activeElement)) document.activeElement.blur();
  });
}
