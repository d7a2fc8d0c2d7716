// The page in the window: full screen (a button, or a double-click on the screen), the
// saved games folded away and back, and a question before leaving a match.
import { fitToRoom, onFrame } from "./display.js";
import { matchShown } from "./screen-reader.js";
import { page, $ } from "./state.js";

// Narrower than this, the saved games start folded away: the screen needs the room.
const narrowWindow = 900;

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (document.documentElement.requestFullscreen) {
    document.documentElement.requestFullscreen().catch(() => {});
  }
}

// Until the player folds or unfolds the saved games, the window's width decides.
let foldChosen = false;

function fold(folded) {
  document.body.classList.toggle("folded", folded);
  $("fold").textContent = folded ? "Show the side panel" : "Hide the side panel";
  $("fold").setAttribute("aria-expanded", String(!folded));
}

// A match is on from its first bout screen until the main menu or the end of the game; a
// save not yet in the store counts too.
function watchMatch() {
  onFrame((frame) => {
    const on = matchShown(frame);
    if (on !== null) page.inMatch = on;
  });
  window.addEventListener("beforeunload", (event) => {
    if ((page.inMatch && !page.ended) || !page.synced) {
      event.preventDefault();
      event.returnValue = "";  // older browsers ask only when this is set
    }
  });
}

export function fitWindow() {
  const refit = fitToRoom();
  $("fullscreen").addEventListener("click", (event) => {
    toggleFullscreen();
    event.currentTarget.blur();
  });
  $("display").addEventListener("dblclick", toggleFullscreen);
  $("fold").addEventListener("click", (event) => {
    foldChosen = true;
    fold(!document.body.classList.contains("folded"));
    event.currentTarget.blur();
  });
  document.addEventListener("fullscreenchange", () => {
    $("fullscreen").textContent = document.fullscreenElement ? "Leave full screen" : "Full screen";
    refit();
  });
  const fitFold = () => {
    const narrow = window.innerWidth < narrowWindow;
    if (!foldChosen && narrow !== document.body.classList.contains("folded")) fold(narrow);
  };
  window.addEventListener("resize", fitFold);
  fitFold();
  watchMatch();
}
