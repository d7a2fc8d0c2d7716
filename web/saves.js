// The saved games: the engine's folder in memory, kept in step with the site's one store.
// A tab writes to the store only the files its own game (or its player, through the
// sidebar) wrote or removed, one file at a time; what another tab changed arrives by name
// on the channel and is read afresh from the store. So no tab loses another's saves.
import { isListedName } from "./names.js";
import { showSaveMessage, clearSaveMessage } from "./notes.js";
import { page, $ } from "./state.js";
import * as store from "./store.js";

export const saveFolder = "/saves";

// The bytes each file had when this tab last wrote it or read it from the store: a close
// that leaves a file as it was (a load) writes nothing.
const known = new Map();
const listeners = { changed: () => {} };
let writes = Promise.resolve();
let pending = 0;
// While the page reads a file itself, its closes are no change to store.
let ownReads = 0;

function storageTrouble(error) {
  const quota = error && error.name === "QuotaExceededError";
  return quota ? "The browser's storage is full: free some space, or the next save is lost."
    : "The browser refuses this page its storage (private windows and blocked cookies do " +
      "that): saved games last only until the page is closed.";
}

// The plain name of a path in the folder, or null for anything else (a save's hidden
// journal stays in this tab: a save torn by a crash then leaves the stored file as it was).
function savedNameOf(path) {
  const m = new RegExp(`^${saveFolder}/([^/]+)$`).exec(path);
  return m && !m[1].startsWith(".") ? m[1] : null;
}

function bytesOf(FS, name) {
  ownReads += 1;
  try {
    const path = `${saveFolder}/${name}`;
    return FS.isFile(FS.stat(path).mode) ? FS.readFile(path) : null;
  } catch (error) {
    return null;
  } finally {
    ownReads -= 1;
  }
}

function same(a, b) {
  if (!a || !b || a.length !== b.length) return a === b;
  return a.every((v, i) => v === b[i]);
}

// Stores the file as this tab has it now (or its removal), after the writes before it.
function storeFile(name) {
  const bytes = bytesOf(page.fs, name);
  if (same(bytes, known.get(name) || null)) return;
  if (bytes) known.set(name, bytes);
  else known.delete(name);
  pending += 1;
  page.synced = false;
  writes = writes.then(() => store.writeFile(page.db, name, bytes))
    .then(() => {
      page.channel.postMessage({ name });
      clearSaveMessage("lost");
    }, (error) => showSaveMessage(storageTrouble(error), "lost"))
    .finally(() => {
      pending -= 1;
      page.synced = pending === 0;
      listSaves();
    });
}

// Resolves when every write asked for so far has reached the store (or failed).
export function stored() {
  return writes;
}

// What another tab wrote: the store's bytes replace this tab's copy.
async function takeChange(name) {
  const bytes = await store.readFile(page.db, name);
  const FS = page.fs;
  const path = `${saveFolder}/${name}`;
  if (bytes) {
    known.set(name, bytes);
    if (!same(bytesOf(FS, name), bytes)) FS.writeFile(path, bytes);
  } else {
    known.delete(name);
    if (bytesOf(FS, name)) FS.unlink(path);
  }
  listSaves();
}

// The game's own file operations run here, on the page's thread: after each that can change
// a saved game, that file goes to the store.
function watchFileSystem(FS) {
  const after = (name, pathsOf) => {
    const original = FS[name];
    FS[name] = function (...args) {
      const paths = pathsOf(...args);
      const result = original.apply(this, args);
      if (ownReads) return result;
      for (const path of paths) {
        const saved = savedNameOf(path);
        if (saved) storeFile(saved);
      }
      return result;
    };
  };
  const absolute = (path) => {
    try {
      return FS.lookupPath(path, {}).path;
    } catch (error) {
      return "";  // no such file: the call itself fails and changes nothing
    }
  };
  after("close", (stream) => [stream && stream.path]);
  after("unlink", (path) => [absolute(path)]);
  after("rename", (from, to) => [absolute(from), absolute(to).replace(/^$/, to)]);
}

// Before the engine runs: the folder made and filled from the store; done() once it is.
export async function mountSaves(FS, done) {
  page.fs = FS;
  FS.mkdir(saveFolder);
  FS.chdir(saveFolder);
  const early = [];
  try {
    page.channel = store.openChannel();
    page.channel.onmessage = (event) => early.push(event.data.name);
    page.db = await store.openStore();
    for (const [name, bytes] of await store.readAll(page.db)) {
      if (savedNameOf(`${saveFolder}/${name}`)) {
        known.set(name, bytes);
        FS.writeFile(`${saveFolder}/${name}`, bytes);
      }
    }
    page.channel.onmessage = (event) => { takeChange(event.data.name); };
    for (const name of early) takeChange(name);
    watchFileSystem(FS);
  } catch (error) {
    page.db = null;
    showSaveMessage(storageTrouble(error), "unread");
  }
  listSaves();
  $("open-save").disabled = !page.db;
  done();
}

export function savedGameNames() {
  const FS = page.fs;
  try {
    return FS.readdir(saveFolder)
      .filter((name) => isListedName(name) && bytesOf(FS, name))
      .sort();
  } catch (error) {
    return [];
  }
}

export function onSavesChanged(listener) {
  listeners.changed = listener;
}

function listSaves() {
  listeners.changed(savedGameNames());
}

// Writes a file for the player (one opened from the disk) as the game would save it.
export function putSave(name, bytes) {
  page.fs.writeFile(`${saveFolder}/${name}`, bytes);
}

export function removeSave(name) {
  page.fs.unlink(`${saveFolder}/${name}`);
}

export function readSave(name) {
  return bytesOf(page.fs, name);
}
