// A bout stands still while its page cannot be seen (another tab, a minimised window): the
// engine holds its time, as a terminal too small for the screen does, and the page says so
// once it is back. Not while a network guest plays, who still sees the game on a page of
// its own, nor on a guest's page, whose game runs far away.
import { addNote, onFrame, onSeats, screenKind, seatHolder, sendKey } from "./hooks.js";
import { keyRingLayout } from "./tables.js";

const unseenEntry = (hidden) => (hidden ? 1 : 0) | (keyRingLayout.unseen << keyRingLayout.kindShift);
const state = { bout: false, held: false };

const note = document.createElement("p");
note.id = "visibility-note";
note.setAttribute("role", "status");
note.hidden = true;
addNote(note);

function say(text) {
  note.textContent = text;
  note.hidden = !text;
}

function shouldHold() {
  return document.visibilityState === "hidden" && state.bout &&
    seatHolder(2) !== "guest" && seatHolder(1) !== "host";
}

function update() {
  const hold = shouldHold();
  if (hold === state.held || !sendKey(unseenEntry(hold))) return;
  state.held = hold;
  if (!hold) say("The bout waited while this page was hidden.");
}

// The engine shows no new frame while it is held, so the last one says whether a bout is on.
onFrame((frame) => {
  state.bout = screenKind(frame).kind === "bout";
  if (!state.bout) say("");
  update();  // a bout that begins on a hidden page, after the speed test
});
document.addEventListener("visibilitychange", update);
onSeats(update);
