"use strict";
// The page around the engine: it mounts the saved games, draws the frames the engine
// publishes, writes keys into the engine's key ring, and offers the saves for download and
// upload. The engine runs on a worker thread (zarnkevot.js starts it), so nothing here waits
// for a frame of the game.

const saveFolder = "/saves";

// The 16 PC text colours.
const palette = [
  "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
  "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
];

// Colour 0 is the display's one background setting, wherever it is used: a character in
// colour 0, or the exclusive-or of the edit mark with a character of its own colour, shows
// in the background colour.
function colourOf(frame, index) {
  return palette[index === 0 && frame.mode !== 2 ? frame.background : index];
}

const page = {
  keyRing: null,       // Int32Array view of the key ring, from word 0
  frameWords: null,    // Int32Array view of the published frame
  frameBytes: null,    // Uint8Array view of its cells
  frame: null,         // the last whole frame copied out
  ended: false,
  syncing: false,
  syncAgain: false,
  syncRetried: false,  // the last sync failed and this one tries again
  synced: true,        // the storage holds everything the game wrote
  // For the pace figures: when frames came (ms since the page began to load) and how long
  // a key took to show.
  figures: { firstFrame: 0, frames: [], lastKeyAt: 0, keyToScreen: [] },
};
window.zkPage = page;

const $ = (id) => document.getElementById(id);

// ---- frames ----

function copyFrame() {
  const w = page.frameWords;
  for (let tries = 0; tries < 8; ++tries) {
    const before = Atomics.load(w, 0);
    if (before & 1) continue;
    const width = w[3];
    const height = w[4];
    const frame = {
      mode: w[2], width, height, background: w[5],
      mark: {
        shape: w[6], row: w[7], column: w[8], glyphColor: w[9], cellColor: w[10], glyph: w[11],
      },
      cells: page.frameBytes.slice(0, 2 * width * height),
    };
    if (Atomics.load(w, 0) === before) return frame;
  }
  return null;
}

function showFrame() {
  Atomics.store(page.frameWords, 1, 0);
  const frame = copyFrame();
  if (!frame) {
    setTimeout(showFrame, 0);  // torn by the next frame: read that one instead
    return;
  }
  page.frame = frame;
  const now = performance.now();
  if (!page.figures.firstFrame) page.figures.firstFrame = now;
  page.figures.frames.push(now);
  if (page.figures.frames.length > 4000) page.figures.frames.splice(0, 2000);
  drawFrame();
  writeScreenText(frame);
  if (page.figures.lastKeyAt) {
    page.figures.keyToScreen.push(performance.now() - page.figures.lastKeyAt);
    if (page.figures.keyToScreen.length > 4000) page.figures.keyToScreen.splice(0, 2000);
    page.figures.lastKeyAt = 0;
  }
}

function writeScreenText(frame) {
  const rows = [];
  for (let r = 0; r < frame.height; ++r) {
    let line = "";
    for (let c = 0; c < frame.width; ++c) {
      const i = 2 * (r * frame.width + c);
      line += (frame.cells[i + 1] & 0x80) ? " " : cp437Glyphs[frame.cells[i]];
    }
    rows.push(line);
  }
  $("screen").textContent = rows.join("\n");
}

// The picture at the largest size the window allows, in whole device pixels for each of the
// font's pixels (glyph_screen.js).
function layout() {
  const frame = page.frame;
  const canvas = $("canvas");
  const stage = $("stage");
  const room = stage.getBoundingClientRect();
  const below = $("keys").offsetHeight + $("status").offsetHeight + 40;
  const ratio = window.devicePixelRatio || 1;
  const fit = glyphScreen.fit(frame, Math.max(160, room.width - 16),
    Math.max(100, room.height - below), ratio);
  const width = fit.cssWidth;
  const height = fit.cssHeight;
  canvas.style.width = `${width}px`;
  canvas.style.height = `${height}px`;
  canvas.width = fit.deviceWidth;
  canvas.height = fit.deviceHeight;
  const screen = $("screen");
  if (frame && frame.width) {
    const cellHeight = height / frame.height;
    screen.style.fontSize = `${cellHeight * 0.8}px`;
    screen.style.lineHeight = `${cellHeight}px`;
    screen.style.transform = "none";
    const natural = screen.scrollWidth || 1;
    screen.style.transform = `scaleX(${width / natural})`;
    screen.style.height = `${height}px`;
  }
}

function drawFrame() {
  const frame = page.frame;
  if (!frame) return;
  document.body.style.background = colourOf(frame, 0);
  glyphScreen.draw($("canvas"), frame, (index) => colourOf(frame, index));
}

// ---- keys ----

function sendKey(entry) {
  const ring = page.keyRing;
  if (!ring || page.ended) return;
  const tail = Atomics.load(ring, 0);
  const head = Atomics.load(ring, 1);
  if (((tail - head) >>> 0) >= 256) return;  // full, as a PC's keyboard buffer can be
  Atomics.store(ring, 2 + ((tail >>> 0) % 256), entry);
  Atomics.store(ring, 0, (tail + 1) | 0);
  Atomics.notify(ring, 0);
}

function onKeyDown(event) {
  if (event.target instanceof HTMLInputElement) return;
  if (event.isComposing) return;
  const entry = pcKeyEntry(event);
  // A held modifier repeats its key-down; one key going down is one event on the PC.
  if (event.repeat && entry === keyDownOnly) return;
  event.preventDefault();
  page.figures.lastKeyAt = performance.now();
  sendKey(entry);
}

// ---- saved games ----

// Writes what the game changed into the browser's storage. One sync at a time; a change
// during one asks for another. A save writes a journal beside its file and removes it, so a
// sync can find a file gone that its walk had listed: that sync fails, and the next one,
// which sees the folder as it is now, decides. Loss is reported only when a sync fails with
// nothing changed since it began and the retry fails as well.
function syncSaves() {
  page.synced = false;
  if (page.syncing) {
    page.syncAgain = true;
    return;
  }
  page.syncing = true;
  Module.FS.syncfs(false, (error) => {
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

function savedGameNames() {
  try {
    return Module.FS.readdir(saveFolder)
      .filter((name) => /^[^.].*\.ZKF$/.test(name) && name === name.toUpperCase())
      .filter((name) => Module.FS.isFile(Module.FS.stat(`${saveFolder}/${name}`).mode))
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
  const bytes = Module.FS.readFile(`${saveFolder}/${name}`);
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
function savedGameNameOf(fileName) {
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
  Module.FS.writeFile(`${saveFolder}/${name}`, bytes);
  syncSaves();
  showSaveMessage(`${name} is ready to load.`);
}

// A note about the saved games fades after a while, gives way to the next one and goes when
// the game ends; a failure of the storage stays, the loss of saves until a sync mends it.
function showSaveMessage(text, kind = "note") {
  const message = $("save-message");
  clearTimeout(page.messageTimer);
  message.textContent = text;
  message.dataset.kind = kind;
  if (kind === "note") page.messageTimer = setTimeout(() => clearSaveMessage("note"), 8000);
}

function clearSaveMessage(kind) {
  const message = $("save-message");
  if (kind && message.dataset.kind !== kind) return;
  clearTimeout(page.messageTimer);
  message.textContent = "";
  delete message.dataset.kind;
}

// ---- ends ----

// The first end is the one to tell: what follows it (the runtime winding down, a page
// that never could start the engine) says less.
function showEnd(text) {
  if (page.ended) return;
  page.ended = true;
  clearSaveMessage("note");
  $("status").textContent = "";
  $("ended-text").textContent = text;
  $("ended").hidden = false;
  $("restart").focus();
}

const endTexts = {
  finished: "The game has ended.",
  failed: "The game has ended after an error.",
  break: "The game was stopped (Break).",
  closed: "The keyboard went away; the game has ended.",
};

// ---- the engine's module ----

var Module = {
  noInitialRun: false,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  preRun: [() => {
    const FS = Module.FS;
    FS.mkdir(saveFolder);
    FS.mount(FS.filesystems.IDBFS, {}, saveFolder);
    FS.chdir(saveFolder);
    Module.addRunDependency("saved-games");
    FS.syncfs(true, (error) => {
      if (error) showSaveMessage(`The browser's storage could not be read (${error}).`, "unread");
      watchFileSystem(FS);
      listSaves();
      $("open-save").disabled = false;
      Module.removeRunDependency("saved-games");
    });
  }],
  zkAttach(ring, frame) {
    const buffer = Module.HEAP8.buffer;
    page.keyRing = new Int32Array(buffer, ring, 2 + 256);
    page.frameWords = new Int32Array(buffer, frame, 12);
    page.frameBytes = new Uint8Array(buffer, frame + 48, 2 * 80 * 30);
    $("status").textContent = "";
  },
  zkFrameReady() {
    if (page.frameWords) showFrame();
  },
  zkBell() {
    try {
      page.audio = page.audio || new AudioContext();
      const tone = page.audio.createOscillator();
      const gain = page.audio.createGain();
      tone.frequency.value = 800;
      gain.gain.value = 0.1;
      tone.connect(gain).connect(page.audio.destination);
      tone.start();
      tone.stop(page.audio.currentTime + 0.12);
    } catch (error) {
      // No sound on this page; the refused key is refused all the same.
    }
  },
  zkEnded(how, message) {
    syncSaves();
    showEnd(how === "fault" ? `The game stopped with a fault: ${message}` : endTexts[how]);
  },
  onAbort(what) {
    showEnd(`The game stopped with a fault: ${what}`);
  },
};

// A fault of the engine's worker arrives as an error the runtime throws again on this page.
function onPageFault(event) {
  if (page.ended) return;
  const error = event.error || event.reason;
  const what = (error && error.message) || event.message || String(error || "unknown");
  showEnd(`The game stopped with a fault in its engine (${what.replace(/^Uncaught /, "")}). ` +
    "Your saved games are kept.");
}

if (!window.crossOriginIsolated) {
  // The engine cannot start here; its fault for want of shared memory would hide why.
  page.ended = true;
  $("status").textContent =
    "This page needs to be served with the headers Cross-Origin-Opener-Policy: same-origin " +
    "and Cross-Origin-Embedder-Policy: require-corp (scripts/web.sh does that).";
}
window.addEventListener("keydown", onKeyDown);
window.addEventListener("resize", () => { layout(); drawFrame(); });
window.addEventListener("error", onPageFault);
window.addEventListener("unhandledrejection", onPageFault);
$("restart").addEventListener("click", () => location.reload());
$("open-save").addEventListener("change", openSaveFromDisk);
const layoutOnFrame = Module.zkFrameReady;
Module.zkFrameReady = () => {
  const before = page.frame && `${page.frame.width}x${page.frame.height}`;
  layoutOnFrame();
  if (page.frame && before !== `${page.frame.width}x${page.frame.height}`) {
    layout();
    drawFrame();
  }
};
layout();
glyphScreen.load("unifont-cp437.png", drawFrame, (why) => console.warn(why));
