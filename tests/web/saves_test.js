// Two tabs' folders kept with one store: each writes only what its game changed, and hears
// of the other's changes by name.
import assert from "node:assert/strict";
import test from "node:test";

import { fromSite } from "./site.js";

const { keepSavedGames } = await fromSite("saves.js");

// The calls of emscripten's FS the saved games use, on a map of path -> bytes; writeFile
// and readFile go through open and close, as emscripten's do.
function memoryFs() {
  const files = new Map();
  const fs = {
    files,
    cwd: "/",
    mkdir() {},
    chdir(dir) { fs.cwd = dir; },
    lookupPath(path) {
      const full = path.startsWith("/") ? path : `${fs.cwd}/${path}`;
      if (!files.has(full)) throw new Error("ENOENT");
      return { path: full };
    },
    open(path) { return { path: path.startsWith("/") ? path : `${fs.cwd}/${path}` }; },
    write(stream, bytes) { files.set(stream.path, Uint8Array.from(bytes)); },
    close() {},
    writeFile(path, bytes) {
      const stream = fs.open(path);
      fs.write(stream, bytes);
      fs.close(stream);
    },
    readFile(path) {
      const stream = fs.open(path);
      const bytes = files.get(stream.path);
      fs.close(stream);
      return Uint8Array.from(bytes);
    },
    stat(path) {
      if (!files.has(path)) throw new Error("ENOENT");
      return { mode: 1 };
    },
    isFile: () => true,
    readdir: (dir) => [...files.keys()].filter((p) => p.startsWith(`${dir}/`))
      .map((p) => p.slice(dir.length + 1)),
    unlink(path) { files.delete(fs.lookupPath(path).path); },
    rename() {},
  };
  return fs;
}

function sharedStore(startWith = {}) {
  const files = new Map(Object.entries(startWith).map(([k, v]) => [k, Uint8Array.from(v)]));
  const store = {
    files,
    writes: [],
    failing: null,
    readAll: async () => new Map(files),
    readFile: async (name) => files.get(name) || null,
    async writeFile(name, bytes) {
      if (store.failing) throw store.failing;
      store.writes.push(name);
      if (bytes) files.set(name, bytes);
      else files.delete(name);
    },
  };
  return store;
}

let channels = 0;
async function tab(store, channelName) {
  const fs = memoryFs();
  const seen = { lists: [], troubles: [] };
  const channel = new BroadcastChannel(channelName);
  const kept = await keepSavedGames(fs, store, channel, {
    changed: (names) => seen.lists.push(names),
    stored: () => {},
    trouble: (error) => seen.troubles.push(error),
  });
  return { fs, kept, seen, close: () => channel.close() };
}

async function twoTabs(startWith) {
  const store = sharedStore(startWith);
  const name = `zk-test-${process.pid}-${channels++}`;
  const a = await tab(store, name);
  const b = await tab(store, name);
  return { store, a, b, close: () => { a.close(); b.close(); } };
}

const bytes = (...values) => Uint8Array.from(values);
const until = async (predicate) => {
  for (let i = 0; i < 200 && !predicate(); ++i) await new Promise((r) => setTimeout(r, 5));
  assert.ok(predicate(), "waited in vain");
};

test("each tab stores what it saved and keeps the other's", async (t) => {
  const { store, a, b, close } = await twoTabs({ "OLD.ZKF": [9] });
  t.after(close);
  assert.deepEqual(a.kept.names(), ["OLD.ZKF"]);
  a.fs.writeFile("TWOA.ZKF", bytes(1));
  b.fs.writeFile("/saves/TWOB.ZKF", bytes(2));
  await Promise.all([a.kept.stored(), b.kept.stored()]);
  assert.deepEqual([...store.files.keys()].sort(), ["OLD.ZKF", "TWOA.ZKF", "TWOB.ZKF"]);
  await until(() => a.kept.names().length === 3 && b.kept.names().length === 3);
  assert.deepEqual(b.kept.read("TWOA.ZKF"), bytes(1));
  assert.deepEqual(store.writes.sort(), ["TWOA.ZKF", "TWOB.ZKF"]);  // nothing taken in stored again
});

test("a load, a journal and a name the listing cannot show store nothing", async (t) => {
  const { store, a, close } = await twoTabs({ "GAME.ZKF": [1, 2] });
  t.after(close);
  a.fs.readFile("/saves/GAME.ZKF");
  a.fs.close(a.fs.open("GAME.ZKF"));
  a.fs.writeFile(".GAME.ZKF.journal", bytes(7));
  a.fs.unlink(".GAME.ZKF.journal");
  await a.kept.stored();
  assert.deepEqual(store.writes, []);
  a.fs.writeFile("EMPTY.ZKF", bytes());  // a load of a name with no file leaves one
  await a.kept.stored();
  assert.deepEqual(store.writes, ["EMPTY.ZKF"]);
});

test("a removal reaches the store and the other tab; a save over a file replaces it there", async (t) => {
  const { store, a, b, close } = await twoTabs({ "X.ZKF": [1], "Y.ZKF": [2] });
  t.after(close);
  a.kept.remove("X.ZKF");
  b.fs.writeFile("Y.ZKF", bytes(3));
  await Promise.all([a.kept.stored(), b.kept.stored()]);
  assert.deepEqual([...store.files], [["Y.ZKF", bytes(3)]]);
  await until(() => b.kept.names().join() === "Y.ZKF" && a.kept.read("Y.ZKF")[0] === 3);
  assert.equal(b.kept.read("X.ZKF"), null);
});

test("a write the store refuses is told, and later ones still go", async (t) => {
  const { store, a, close } = await twoTabs();
  t.after(close);
  store.failing = Object.assign(new Error("full"), { name: "QuotaExceededError" });
  a.fs.writeFile("LOST.ZKF", bytes(1));
  await a.kept.stored();
  assert.equal(a.seen.troubles[0].name, "QuotaExceededError");
  store.failing = null;
  a.fs.writeFile("KEPT.ZKF", bytes(2));
  await a.kept.stored();  // the game's next save: the refused file goes with it
  assert.deepEqual([...store.files.keys()].sort(), ["KEPT.ZKF", "LOST.ZKF"]);
  assert.ok(a.kept.synced());
});
