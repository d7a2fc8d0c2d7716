// Gamepads: each connected pad plays a side this page's people play, the first pad the first
// free side, the next the other (the computer's and the far player's sides are not free).
// Its presses go the keyboard's way as that side's keys, in bouts only: menus and typed lines
// stay on the keyboard and the touch keys. Read each animation frame while a pad is there.
import {
  addPanel, holdKey, keyLineNote, keyPress, onSeats, onShown, screenKind, seatHolder,
} from "./hooks.js";

// The standard mapping's buttons: 0 A, 1 B, 2 X, 3 Y, 9 Start, 12 to 15 the D-pad.
const buttonMoves = [
  { button: 14, move: "left", keys: "a4" }, { button: 15, move: "right", keys: "d6" },
  { button: 12, move: "jump", keys: "w8" }, { button: 0, move: "QUAN", keys: "s5" },
  { button: 2, move: "JIAN", keys: "q7" }, { button: 3, move: "DAO", keys: "e9" },
  { button: 1, move: "DA JUE", keys: "x2" }, { button: 9, move: "pause", keys: "pp" },
];
export const padMapping = "D-pad or left stick: left, right, up to jump; A QUAN, X JIAN, " +
  "Y DAO, B DA JUE; Start pauses (P)";

// The left stick stands in for the D-pad past half way.
const stickReach = 0.5;
const stickButtons = { 14: [0, -1], 15: [0, 1], 12: [1, -1] };

const state = { pads: new Map(), polling: false, bout: false, note: null };

function isDown(pad, button) {
  const b = pad.buttons[button];
  if (b && (b.pressed || b.value > 0.5)) return true;
  const stick = stickButtons[button];
  const axis = stick && pad.axes ? pad.axes[stick[0]] || 0 : 0;
  return Boolean(stick) && axis * stick[1] > stickReach;
}

function connectedPads() {
  const all = navigator.getGamepads ? [...navigator.getGamepads()] : [];
  return all.filter((pad) => pad && pad.connected !== false).sort((a, b) => a.index - b.index);
}

function releaseAll(held) {
  for (const release of held.values()) release();
  held.clear();
}

// Pad k of those connected plays the k-th free side; a pad beyond them plays none.
function seatPads(pads) {
  const free = [1, 2].filter((side) => seatHolder(side) === null);
  pads.forEach((pad, k) => {
    let known = state.pads.get(pad.index);
    if (!known) state.pads.set(pad.index, known = { side: 0, held: new Map(), spent: new Set() });
    const side = free[k] || 0;
    if (known.side !== side) releaseAll(known.held);
    known.side = side;
  });
  for (const [index, known] of state.pads) {
    if (!pads.some((pad) => pad.index === index)) {
      releaseAll(known.held);
      state.pads.delete(index);
    }
  }
}

function letGo(known, button) {
  const release = known.held.get(button);
  if (release) release();
  known.held.delete(button);
}

// A button counts from the moment it goes down in a bout; one held down from a menu (or
// through the pause it opened) counts once it has been let go.
function readPad(pad) {
  const known = state.pads.get(pad.index);
  if (!known || !known.side) return;
  for (const { button, keys } of buttonMoves) {
    const down = isDown(pad, button);
    if (!down || !state.bout) {
      letGo(known, button);
      if (down) known.spent.add(button);
      else known.spent.delete(button);
    } else if (!known.held.has(button) && !known.spent.has(button)) {
      known.held.set(button, holdKey(keyPress(keys.charCodeAt(known.side - 1))));
    }
  }
}

function poll() {
  const pads = connectedPads();
  seatPads(pads);
  for (const pad of pads) readPad(pad);
  if (pads.length) requestAnimationFrame(poll);
  else state.polling = false;
}

function startPolling() {
  tell();
  if (state.polling) return;
  state.polling = true;
  requestAnimationFrame(poll);
}

// What the side panel and the key line say: the mapping, and which pad plays which side.
function tell() {
  const pads = connectedPads();
  seatPads(pads);
  const lines = pads.map((pad, k) => {
    const side = state.pads.get(pad.index).side;
    return `Gamepad ${k + 1} ${side ? `plays player ${side}` : "has no free side"}.`;
  });
  state.note.textContent = lines.join(" ") || "No gamepad is connected: press a button on one.";
  keyLineNote(pads.length ? ` \u00b7 Gamepad: ${padMapping}` : "");
}

function buildPanel() {
  const section = document.createElement("section");
  section.id = "gamepads";
  const heading = document.createElement("h2");
  heading.textContent = "Gamepads";
  const mapping = document.createElement("p");
  mapping.textContent = `In bouts: ${padMapping}.`;
  state.note = document.createElement("p");
  state.note.id = "gamepad-note";
  state.note.setAttribute("role", "status");
  section.append(heading, mapping, state.note);
  addPanel(section);
}

buildPanel();
onShown((frame) => {
  state.bout = screenKind(frame).kind === "bout";
});
onSeats(tell);
window.addEventListener("gamepadconnected", startPolling);
window.addEventListener("gamepaddisconnected", tell);
if (connectedPads().length) startPolling();
else tell();
