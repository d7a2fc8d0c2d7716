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
//                           (a page that plays a game from elsewhere)
//   engineArguments(list)   called while addons.js is evaluated: the engine starts with this
//                           command line (["--computer", "2"], say)
//   whenEngineAttached()    a promise, resolved when sendKey can reach the engine
//   addPanel(element)       puts a section of the addon's own into the sidebar
//   addControls(...elements)  puts controls of the addon's own beside the screen
//   addNote(element)        puts a line of the addon's own under the screen, after the status
//   addStyleSheet(href)     the addon's own style sheet, for the page
//   pageMode(name, value)   marks the page for those style sheets: true or false sets or
//                           clears the body's class `name`, a string its data-`name`
//   foldSidePanel()         folds the side panel away, as its button does, unless it is so
//   showStatus(text)        the status line under the screen
//   keyLine(text)           the line under the screen that names the keys
//   keyLineNote(text)       an addition of the addon's own at the end of that line ("" none)
//   currentFrame()          the frame shown last (the engine's or one from elsewhere), or null
//   engineEnded()           whether this page's game has ended (an exit or an error)
//   onSavesChanged(listener)  listener(names) after each change of the saved games, this
//                           tab's or another's
//   holdSeat(side, holder)  player `side` (1 or 2) is played by `holder`, not by this page's
//                           people: "computer", "guest" (a network guest, on the host's
//                           page) or "host" (on a guest's page, the host far away); holder
//                           null gives it back
//   seatHolder(side)        who holds player `side`: one of those, or null
//   onSeats(listener)       listener() after each change of holders; returns a stop function
//
// A frame is { mode, width, height, background, mark: { shape, row, column, glyphColor,
// cellColor, glyph }, cells } with cells a Uint8Array of 2 * width * height bytes (character
// code, then colour with frameLayout.blankBit set for a blank cell), as frame.js describes;
// screen-reader.js reads what it shows (screenKind, menuChoices, matchShown, rowText). A key ring entry
// is code | scan << 8 | kind << keyRingLayout.kindShift, as keys.js makes them: keyPress(code,
// scan) and keyDownOnly are exported here, and pcKeys, the PC's codes, from the tables.
import { onFrame, onShown, showFrame } from "./display.js";
import { whenEngineAttached } from "./engine.js";
import { holdKey, onKey, pressKey, sendKey } from "./input.js";
import { onSavesChanged } from "./library.js";
import { page, $ } from "./state.js";

export {
  onFrame, onShown, showFrame, onKey, sendKey, pressKey, holdKey, whenEngineAttached,
  onSavesChanged,
};
export { keyPress, keyDownOnly, typedCharacter } from "./keys.js";
export { pcKeys } from "./tables.js";
export { menuChoices, matchShown, rowText, screenKind } from "./screen-reader.js";

const engine = { held: false, arguments: [] };

export function holdEngine() {
  engine.held = true;
}

export function engineArguments(list) {
  engine.arguments = [...list];
}

// For the entry: starts the engine, unless an addon held it; the engine's Module takes the
// addons' arguments (startingArguments) as it is made.
export function startEngineUnlessHeld(start) {
  if (!engine.held) start();
}

// The arguments the engine is to start with, for an engine start that asks.
export const startingArguments = () => [...engine.arguments];

export const currentFrame = () => page.frame;
export const engineEnded = () => Boolean(page.ended);

export function showStatus(text) {
  $("status").textContent = text;
}

// The key line's own text; the addons' note at its end stays.
export function keyLine(text) {
  const note = $("keys-pad");
  $("keys").textContent = text;
  if (note) $("keys").append(note);
}

export function keyLineNote(text) {
  const note = $("keys-pad");
  note.textContent = text;
  note.hidden = !text;
}

export function pageMode(name, value) {
  if (typeof value === "string") document.body.dataset[name] = value;
  else document.body.classList.toggle(name, Boolean(value));
}

// The side panel folded away, as its button does it (and says it), unless it is already.
export function foldSidePanel() {
  if (!document.body.classList.contains("folded")) $("fold").click();
}

// An addon's own line under the screen, after the status line.
export function addNote(element) {
  $("status").after(element);
}

export function addControls(...elements) {
  document.body.append(...elements);
}

export function addStyleSheet(href) {
  const link = document.createElement("link");
  link.rel = "stylesheet";
  link.href = href;
  document.head.append(link);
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
