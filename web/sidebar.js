// The sidebar's saved games: each listed with a download and a delete, and files opened
// from the disk taken in as the game's loader would take them.
import { tryLock, unlock } from "./locks.js";
import { refusalOf, savedGameNameOf } from "./names.js";
import { showSaveMessage } from "./notes.js";
import { onSavesChanged, putSave, readSave, removeSave, savedGameNames } from "./library.js";
import { $ } from "./state.js";

// The largest file taken from the disk: a saved game is about 1 KB; anything this big is
// something else, and it would be kept in every tab's memory.
const largestOpened = 1 << 20;

function button(text, name, action) {
  const b = document.createElement("button");
  b.type = "button";
  b.textContent = text;
  b.dataset.save = name;
  b.setAttribute("aria-label", `${text} ${name}`);
  b.addEventListener("click", () => { action(name); b.blur(); });
  return b;
}

function showList(names) {
  const list = $("save-list");
  list.replaceChildren();
  for (const name of names) {
    const item = document.createElement("li");
    const label = document.createElement("span");
    label.className = "name";
    label.textContent = name;
    const download = button("Download", name, downloadSave);
    const remove = button("Delete", name, deleteSave);
    download.className = "download";
    remove.className = "delete";
    item.append(label, download, remove);
    list.append(item);
  }
}

function downloadSave(name) {
  const bytes = readSave(name);
  if (!bytes) return;
  const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// Runs change() with the name locked against the games of every tab, as a save would.
async function whileLocked(name, change) {
  const id = await tryLock(name, true);
  if (id === 0) {
    showSaveMessage(`${name} is being saved or loaded just now; try again in a moment.`);
    return false;
  }
  try {
    change();
    return true;
  } finally {
    unlock(id);
  }
}

async function deleteSave(name) {
  if (!window.confirm(`Delete the saved game ${name}? This cannot be undone.`)) return;
  if (await whileLocked(name, () => removeSave(name))) showSaveMessage(`${name} is deleted.`);
}

async function openSaveFromDisk(event) {
  const input = event.target;
  const file = input.files && input.files[0];
  input.value = "";
  input.blur();
  if (!file) return;
  const name = savedGameNameOf(file.name);
  if (!name) {
    showSaveMessage(`${file.name} was not opened: a saved game is named NAME.ZKF, NAME being ` +
      "1 to 8 letters, digits, spaces or signs the game takes.");
    return;
  }
  const bytes = file.size > largestOpened ? null : new Uint8Array(await file.arrayBuffer());
  const refusal = bytes ? refusalOf(bytes) : "it is far too large for a saved game";
  if (refusal) {
    showSaveMessage(`${file.name} was not opened: ${refusal}.`);
    return;
  }
  if (savedGameNames().includes(name) &&
      !window.confirm(`Replace the saved game ${name} with the opened file?`)) {
    showSaveMessage(`${name} was kept as it was.`);
    return;
  }
  if (await whileLocked(name, () => putSave(name, bytes))) {
    showSaveMessage(`${name} is ready to load.`);
  }
}

export function showSavedGames() {
  onSavesChanged(showList);
  $("open-save").addEventListener("change", openSaveFromDisk);
}
