// The page's saved games: the folder the engine reads, kept with the site's store, and what
// the sidebar and the engine's file layer ask of it.
import { showSaveMessage, clearSaveMessage } from "./notes.js";
import { keepSavedGames } from "./saves.js";
import { page, $ } from "./state.js";
import { openChannel, openSharedStore } from "./store.js";

const listeners = new Set();
const pageOnlyStore = {
  readAll: async () => new Map(),
  readFile: async () => null,
  writeFile: async () => {},
};
let kept = null;
// Whether the store holds everything the game wrote (for tests and the leaving prompt).
Object.defineProperty(page, "synced", { get: () => !kept || kept.synced() });

function storageTrouble(error) {
  const quota = error && error.name === "QuotaExceededError";
  return quota ? "The browser's storage is full: free some space, or the next save is lost."
    : "The browser refuses this page its storage (a private window or blocked site data " +
      "does that): saved games last only until the page is closed.";
}

// Before the engine runs: the folder made and filled from the store; done() once it is.
export async function mountSaves(FS, done) {
  page.fs = FS;
  const tell = {
    changed: (names) => { for (const listener of listeners) listener(names); },
    stored: () => clearSaveMessage("lost"),
    trouble: (error) => showSaveMessage(storageTrouble(error), "lost"),
  };
  try {
    kept = await keepSavedGames(FS, await openSharedStore(), openChannel(), tell);
  } catch (error) {
    // No store: the games are saved, listed and offered for download in this page alone.
    kept = await keepSavedGames(FS, pageOnlyStore, { postMessage() {} }, tell);
    showSaveMessage(storageTrouble(error), "unread");
  }
  $("open-save").disabled = !kept;
  done();
}

export function onSavesChanged(listener) {
  listeners.add(listener);
}

export const savedGameNames = () => (kept ? kept.names() : []);
export const readSave = (name) => kept && kept.read(name);
export const putSave = (name, bytes) => kept.put(name, bytes);
export const removeSave = (name) => kept.remove(name);

// Resolves once the store has everything written so far.
export function stored() {
  return kept ? kept.stored() : Promise.resolve();
}
