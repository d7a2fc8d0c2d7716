// What other parts of the page attach to: a computer player, a network-play panel. Each is
// a module imported from addons.js; these calls are the whole of what they may rely on.
//
//   onFrame(listener)       listener(frame) after each frame shown; returns a stop function
//   onShown(listener)       listener(frame) after each frame drawn here, the engine's or one
//                           from elsewhere; returns a stop function
//   onKey(listener)         listener(entry, event) for each key of this page's people (event
//                           the keyboard's, or null for a touch pad's or gamepad's press);
//                           returning false keeps the entry from the engine; returns a stop
//                           function
//   sendKey(entry)          an entry into the engine's key ring, as if typed here; false
//                           when there is no engine (yet) or the ring is full
//   pressKey(entry)         a key of this page's people pressed on a control of the page
//                           (a touch pad, a gamepad): to the key listeners, then the engine,
//                           as a key of the keyboard goes
//   holdKey(entry)          pressKey, then repeating as a held key does; returns the release
//   screenKind(frame)       what a frame shows: { kind: "bout" | "menu" | "line", prompt }
//   showFrame(frame)        draws a frame that came from elsewhere (canvas, screen text)
//   holdEngine()            called while addons.js is evaluated: the engine does not start
//   releaseEngine()         starts a held engine (once; nothing if none was held)
//   whenEngineAttached()    a promise, resolved when sendKey can reach the engine
//   addPanel(element)       puts a section of the addon's own into the sidebar
//   holdSeat(side, holder)  player `side` (1 or 2) is played by `holder`, not by this page's
//                           people: "computer", "guest" (a network guest, on the host's
//                           page) or "host" (on a guest's page, the host far away); holder
//                           null gives it back
//   seatHolder(side)        who holds player `side`: one of those, or null
//   onSeats(listener)       listener() after each change of holders; returns a stop function
//
// A frame is { mode, width, height, background, mark: { shape, row, column, glyphColor,
// cellColor, glyph }, cells } with cells a Uint8Array of 2 * width * height bytes (character
// code, then colour with bit 7 set for a blank cell), as frame.js describes. A key ring entry
// is code | scan << 8 | kind << keyRingLayout.kindShift, as keys.js makes them: keyPress(code, scan) and
// keyDownOnly are exported there.
import { onFrame, onShown, showFrame } from "./display.js";
import { whenEngineAttached } from "./engine.js";
import { holdKey, onKey, pressKey, sendKey } from "./input.js";
import { $ } from "./state.js";

export { onFrame, onShown, showFrame, onKey, sendKey, pressKey, holdKey, whenEngineAttached };
export { keyPress, keyDownOnly, typedCharacter } from "./keys.js";
export { menuChoices, matchShown, rowText, screenKind } from "./screen-reader.js";

const engineHold = { held: false, release: null };

export function holdEngine() {
  engineHold.held = true;
}

export function releaseEngine() {
  const release = engineHold.release;
  engineHold.release = null;
  if (release) release();
}

// For the entry: starts now unless an addon held the engine.
export function startEngineUnlessHeld(start) {
  if (engineHold.held) engineHold.release = start;
  else start();
}

export function addPanel(element) {
  $("saves").append(element);
}

// Who plays each side besides this page's own people, so that a gamepad or a touch pad takes
// a free side and the page knows when a network guest is playing.
const seats = { holders: [null, null, null], listeners: new Set() };

export function holdSeat(side, holder) {
  if (side !== 1 && side !== 2) return;
  if (seats.holders[side] === holder) return;
  seats.holders[side] = holder;
  for (const listener of [...seats.listeners]) listener();
}

export function seatHolder(side) {
  return seats.holders[side] ?? null;
}

export function onSeats(listener) {
  seats.listeners.add(listener);
  return () => seats.listeners.delete(listener);
}
