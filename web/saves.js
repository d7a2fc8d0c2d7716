// The saved games: the engine's folder kept in the browser's storage, listed in the sidebar,
// offered for download, and taken from the disk.
import { showSaveMessage, clearSaveMessage } from "./notes.js";
import { page, $ } from "./state.js";

export const saveFolder = "/saves";

// Writes what the game changed into the browser's storage. One sync at a time; a change
// during one asks for another. A save writes a journal beside its file and removes it, so a
// sync can find a file gone that its walk had listed: that sync fails, and the next one,
// which sees the folder as it is now, decides. Loss is reported only when a sync fails with
// nothing changed since it began and the retry fails as well.
export function syncSaves() {
  page.synced = false;
  if (page.syncing) {
    page.syncAgain = true;
    return;
  }
  page.syncing = true;
  page.fs.syncfs(false, (error) => {
    page.syncing = false;
    const changed = page.syncAgain;
    page.syncAgain = false;
    if (error && !changed && page.syncRetried) {
      showSaveMessage(`The browser did not keep the saved games (${error}).`, "lost");
    }
    page.syncRetried = Boolean(error) && !changed && !page.syncRetried;
    if (changed || page.syncRetried) {
      syncSaves();
      return;
    }
    page.synced = !error;
    if (!error) clearSaveMessage("lost");
    listSaves();
  });
}

// The game's own file operations run here, on the page's thread: after any that can change
// a saved game, the storage is brought up to date.
function watchFileSystem(FS) {
  for (const name of ["close", "rename", "unlink", "truncate", "ftruncate"]) {
    const original = FS[name];
    FS[name] = function (...args) {
      const result = original.apply(this, args);
      syncSaves();
      return result;
    };
  }
}

// Before the engine runs: the folder mounted on the browser's storage and read from it;
// done() once it is.
export function mountSaves(FS, done) {
  page.fs = FS;
  FS.mkdir(saveFolder);
  FS.mount(FS.filesystems.IDBFS, {}, saveFolder);
  FS.chdir(saveFolder);
  FS.syncfs(true, (error) => {
    if (error) showSaveMessage(`The browser's storage could not be read (${error}).`, "unread");
    watchFileSystem(FS);
    listSaves();
    $("open-save").disabled = false;
    done();
  });
}

function savedGameNames() {
  const FS = page.fs;
  try {
    return FS.readdir(saveFolder)
      .filter((name) => /^[^.].*\.ZKF$/.test(name) && name === name.toUpperCase())
      .filter((name) => FS.isFile(FS.stat(`${saveFolder}/${name}`).mode))
      .sort();
  } catch (error) {
    return [];
  }
}

function listSaves() {
  const list = $("save-list");
  list.replaceChildren();
  for (const name of savedGameNames()) {
    const item = document.createElement("li");
    const label = document.createElement("span");
    label.className = "name";
    label.textContent = name;
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = "Download";
    button.dataset.save = name;
    button.addEventListener("click", () => { downloadSave(name); button.blur(); });
    item.append(label, button);
    list.append(item);
  }
}

function downloadSave(name) {
  const bytes = page.fs.readFile(`${saveFolder}/${name}`);
  const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// A file from the disk becomes the saved game its name says: NAME.ZKF, 1 to 8 characters of
// a name the game's own prompt accepts, so the game can load it by that name.
export function savedGameNameOf(fileName) {
  const m = /^(.*)\.zkf$/i.exec(fileName);
  if (!m) return null;
  const name = m[1].toUpperCase();
  if (name.length < 1 || name.length > 8 || /[\x00-\x1f*?"+,:;<=>[\]|./\\ ]/.test(name)) {
    return null;
  }
  return `${name}.ZKF`;
}

async function openSaveFromDisk(event) {
  const input = event.target;
  const file = input.files && input.files[0];
  input.value = "";
  input.blur();
  if (!file) return;
  const name = savedGameNameOf(file.name);
  if (!name) {
    showSaveMessage(`${file.name}: a saved game is named NAME.ZKF, with 1 to 8 letters or digits.`);
    return;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  page.fs.writeFile(`${saveFolder}/${name}`, bytes);
  syncSaves();
  showSaveMessage(`${name} is ready to load.`);
}

export function offerOpening() {
  $("open-save").addEventListener("change", openSaveFromDisk);
}
