// The one store of saved games for the whole site, shared by every tab: an IndexedDB object
// store of name -> bytes, written one file at a time (each write whole or not at all), and a
// channel on which a tab names each file it changed so that the others read it afresh.

const databaseName = "zarnkevot";
const storeName = "saved-games";
const channelName = "zarnkevot-saved-games";

function done(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function finished(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onabort = () => reject(transaction.error || new Error("the write was stopped"));
    transaction.onerror = () => reject(transaction.error);
  });
}

export function openStore(indexedDB = globalThis.indexedDB) {
  const request = indexedDB.open(databaseName, 1);
  request.onupgradeneeded = () => request.result.createObjectStore(storeName);
  return done(request);
}

// Every saved game in the store: a Map of name -> Uint8Array.
export async function readAll(db) {
  const transaction = db.transaction(storeName, "readonly");
  const files = transaction.objectStore(storeName);
  const [names, contents] = await Promise.all([done(files.getAllKeys()), done(files.getAll())]);
  return new Map(names.map((name, i) => [name, new Uint8Array(contents[i])]));
}

// The file's bytes as the store holds them now, or null.
export async function readFile(db, name) {
  const bytes = await done(db.transaction(storeName, "readonly").objectStore(storeName).get(name));
  return bytes === undefined ? null : new Uint8Array(bytes);
}

// Writes (bytes) or removes (null) one file; resolves once the store has it for good.
export function writeFile(db, name, bytes) {
  const transaction = db.transaction(storeName, "readwrite", { durability: "strict" });
  const files = transaction.objectStore(storeName);
  if (bytes) files.put(bytes, name);
  else files.delete(name);
  return finished(transaction);
}

export function openChannel() {
  return new BroadcastChannel(channelName);
}

// The store as the saved games use it: the database opened once, its calls bound to it.
export async function openSharedStore() {
  const db = await openStore();
  return {
    readAll: () => readAll(db),
    readFile: (name) => readFile(db, name),
    writeFile: (name, bytes) => writeFile(db, name, bytes),
  };
}
