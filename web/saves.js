// The saved games: the engine's folder in memory, kept in step with the site's one store.
// A tab writes to the store only the files its own game (or its player, through the
// sidebar) wrote or removed, one file at a time; what another tab changed arrives by name
// on the channel and is read afresh from the store. So no tab loses another's saves.
import { isListedName } from "./names.js";

export const saveFolder = "/saves";

// The plain name of a path in the folder, or null for anything else (a save's hidden
// journal stays in this tab: a save torn by a crash then leaves the stored file as it was).
function savedNameOf(path) {
  const m = new RegExp(`^${saveFolder}/([^/]+)$`).exec(path || "");
  return m && !m[1].startsWith(".") ? m[1] : null;
}

function same(a, b) {
  if (!a || !b || a.length !== b.length) return a === b;
  return a.every((v, i) => v === b[i]);
}

// The folder of FS kept with store ({ readAll, readFile, writeFile }) and channel (a
// BroadcastChannel of the site). tell.changed(names) after each change of the list,
// tell.stored() once the store has all, tell.trouble(error) when it refuses a write.
export async function keepSavedGames(FS, store, channel, tell) {
  // The bytes each file had when this tab last wrote it or read it from the store: a close
  // that leaves a file as it was (a load) writes nothing.
  const known = new Map();
  let writes = Promise.resolve();
  let pending = 0;

  const bytesOf = (name) => {
    try {
      const path = `${saveFolder}/${name}`;
      return FS.isFile(FS.stat(path).mode) ? FS.readFile(path) : null;
    } catch (error) {
      return null;
    }
  };

  const names = () => {
    try {
      return FS.readdir(saveFolder).filter((name) => isListedName(name) && bytesOf(name)).sort();
    } catch (error) {
      return [];
    }
  };

  // Stores the file as this tab has it now (or its removal), after the writes before it.
  const storeFile = (name) => {
    const bytes = bytesOf(name);
    if (same(bytes, known.get(name) || null)) return;
    if (bytes) known.set(name, bytes);
    else known.delete(name);
    pending += 1;
    writes = writes.then(() => store.writeFile(name, bytes))
      .then(() => channel.postMessage({ name }), (error) => {
        // Not stored: the next close of the file tries again.
        if (known.get(name) === bytes) known.delete(name);
        tell.trouble(error);
      })
      .finally(() => {
        pending -= 1;
        if (!pending) tell.stored();
        tell.changed(names());
      });
  };

  // What another tab wrote: the store's bytes replace this tab's copy.
  const takeChange = async (name) => {
    if (!savedNameOf(`${saveFolder}/${name}`)) return;
    const bytes = await store.readFile(name);
    const path = `${saveFolder}/${name}`;
    if (bytes) {
      known.set(name, bytes);
      if (!same(bytesOf(name), bytes)) FS.writeFile(path, bytes);
    } else {
      known.delete(name);
      if (bytesOf(name)) FS.unlink(path);
    }
    tell.changed(names());
  };

  // What this tab's game changed since the last look: every file of the folder whose bytes
  // are not the ones known, and every known file that is gone. The engine's file layer asks
  // after each close and removal of a saved game (and waits for the answer), so this is the
  // one way a save reaches the store; files the page itself writes are stored where it
  // writes them.
  const storeChanges = () => {
    let present = [];
    try {
      present = FS.readdir(saveFolder).filter((name) => savedNameOf(`${saveFolder}/${name}`));
    } catch (error) {
      // no folder: nothing to store
    }
    for (const name of new Set([...present, ...known.keys()])) storeFile(name);
  };

  if (!FS.analyzePath || !FS.analyzePath(saveFolder).exists) FS.mkdir(saveFolder);
  FS.chdir(saveFolder);
  const early = [];
  channel.onmessage = (event) => early.push(event.data.name);
  for (const [name, bytes] of await store.readAll()) {
    if (savedNameOf(`${saveFolder}/${name}`)) {
      known.set(name, bytes);
      FS.writeFile(`${saveFolder}/${name}`, bytes);
    }
  }
  channel.onmessage = (event) => { takeChange(event.data.name); };
  for (const name of early) takeChange(name);
  tell.changed(names());

  return {
    names,
    read: bytesOf,
    // A file for the player (one opened from the disk), written as the game would save it.
    put: (name, bytes) => {
      FS.writeFile(`${saveFolder}/${name}`, bytes);
      storeFile(name);
    },
    remove: (name) => {
      FS.unlink(`${saveFolder}/${name}`);
      storeFile(name);
    },
    // Stores what the game changed; resolves when every write asked for so far has reached
    // the store (or failed).
    stored: () => {
      storeChanges();
      return writes;
    },
    synced: () => pending === 0,
  };
}
