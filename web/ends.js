// The end of the game as the page tells it, and faults that end it early.
import { clearSaveMessage } from "./notes.js";
import { page, $ } from "./state.js";

// The first end is the one to tell: what follows it (the runtime winding down, a page
// that never could start the engine) says less.
export function showEnd(text) {
  if (page.ended) return;
  page.ended = true;
  clearSaveMessage("note");
  $("status").textContent = "";
  $("ended-text").textContent = text;
  $("ended").hidden = false;
  document.body.classList.add("ended");  // the touch keys go: nothing reads them now
  $("restart").focus();
}

export const endTexts = {
  finished: "The game has ended.",
  failed: "The game has ended after an error.",
  break: "The game was stopped (Break).",
  closed: "The keyboard went away; the game has ended.",
};

// A fault of the engine's worker arrives as an error the runtime throws again on this page.
function onPageFault(event) {
  if (page.ended) return;
  const error = event.error || event.reason;
  const what = (error && error.message) || event.message || String(error || "unknown");
  showEnd(`The game stopped with a fault in its engine (${what.replace(/^Uncaught /, "")}). ` +
    "Your saved games are kept.");
}

export function watchForFaults() {
  window.addEventListener("error", onPageFault);
  window.addEventListener("unhandledrejection", onPageFault);
  $("restart").addEventListener("click", () => location.reload());
}
