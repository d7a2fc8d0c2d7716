// The engine: emscripten's zarnkevot.js, a classic script that reads its settings from the
// global Module, runs the game on a worker thread and calls back through Module.zk*.
import { showEngineFrame } from "./display.js";
import { showEnd, endTexts } from "./ends.js";
import { frameViews } from "./frame.js";
import { startingArguments } from "./hooks.js";
import { keyRingView } from "./keyring.js";
import { tryLock, unlock } from "./locks.js";
import { mountSaves, stored } from "./library.js";
import { page, $ } from "./state.js";

let attached;
const attachedOnce = new Promise((resolve) => { attached = resolve; });

// Resolves once the engine has handed over its key ring and frame.
export function whenEngineAttached() {
  return attachedOnce;
}

function bell() {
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
}

function reply(Module, address, value) {
  Atomics.store(Module.HEAP32, address >> 2, value);
  Atomics.notify(Module.HEAP32, address >> 2);
}

function engineModule() {
  const Module = {
    arguments: startingArguments(),
    noInitialRun: false,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    preRun: [() => {
      Module.addRunDependency("saved-games");
      mountSaves(Module.FS, () => Module.removeRunDependency("saved-games"));
    }],
    zkAttach(ring, frame) {
      const buffer = Module.HEAP8.buffer;
      page.keyRing = keyRingView(buffer, ring);
      const views = frameViews(buffer, frame);
      page.frameWords = views.words;
      page.frameBytes = views.bytes;
      $("status").textContent = "";
      attached();
    },
    zkFrameReady() {
      if (page.frameWords) showEngineFrame();
    },
    zkBell: bell,
    // The engine's file layer: a saved game's name locked across tabs, and a wait until what
    // it wrote is in the store. Each answers in the word at that address and wakes it.
    zkLock(name, exclusive, answer) {
      tryLock(name, exclusive).then((id) => reply(Module, answer, id === 0 ? -2 : id));
    },
    zkUnlock(id) {
      unlock(id);
    },
    zkStored(answer) {
      stored().then(() => reply(Module, answer, 1));
    },
    zkEnded(how, message) {
      showEnd(how === "fault" ? `The game stopped with a fault: ${message}` : endTexts[how]);
    },
    onAbort(what) {
      showEnd(`The game stopped with a fault: ${what}`);
    },
  };
  return Module;
}

// The page cannot start the engine: it says why, once, and offers no new start.
export function refuseEngine(reason) {
  page.ended = true;
  $("status").textContent = reason;
}

export function startEngine() {
  window.Module = engineModule();
  const script = document.createElement("script");
  script.src = "zarnkevot.js";
  document.body.append(script);
}
