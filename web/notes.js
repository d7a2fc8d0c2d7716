// A note about the saved games fades after a while, gives way to the next one and goes when
// the game ends; a failure of the storage stays, the loss of saves until a sync mends it.
import { page, $ } from "./state.js";

export function showSaveMessage(text, kind = "note") {
  const message = $("save-message");
  clearTimeout(page.messageTimer);
  message.textContent = text;
  message.dataset.kind = kind;
  if (kind === "note") page.messageTimer = setTimeout(() => clearSaveMessage("note"), 8000);
}

export function clearSaveMessage(kind) {
  const message = $("save-message");
  if (kind && message.dataset.kind !== kind) return;
  clearTimeout(page.messageTimer);
  message.textContent = "";
  delete message.dataset.kind;
}
