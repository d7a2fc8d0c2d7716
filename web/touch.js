// Touch: on a touch screen, a pad with the seven moves and P for each player this page's
// people play (the computer's and the far player's sides have none), and under the screen
// the keys the screen shown asks for: a menu's choices, a key for "press a key", and for a
// typed line a field that brings up the device's own keyboard. Every press goes the
// keyboard's way (hooks.pressKey), so it counts as a typed key does.
import {
  addControls, foldSidePanel, holdKey, keyPress, menuChoices, onSeats, onShown, pageMode,
  pcKeys, pressKey, screenKind, seatHolder, typedCharacter,
} from "./hooks.js";

// Each pad in the keyboard's own places: q w e over a s d, x below (7 8 9, 4 5 6, 2).
const padKeys = [
  { move: "JIAN", keys: "q7" }, { move: "jump", keys: "w8", sign: "\u2191" },
  { move: "DAO", keys: "e9" },
  { move: "left", keys: "a4", sign: "\u2190" }, { move: "QUAN", keys: "s5" },
  { move: "right", keys: "d6", sign: "\u2192" },
  { move: "pause", keys: "pp", sign: "P" }, { move: "DA JUE", keys: "x2" },
];

const enter = keyPress(pcKeys.codes.enter);
const backspace = keyPress(pcKeys.codes.backspace);
const character = (c) => keyPress(c.charCodeAt(0));
const ui = { bar: null, field: null, shown: "", sent: "", pads: [], frame: null };

function element(tag, className, text = "") {
  const e = document.createElement(tag);
  e.className = className;
  e.textContent = text;
  return e;
}

function touchKey(label, entry, { hold = false, small = "" } = {}) {
  const key = element("button", "touch-key", label);
  key.type = "button";
  key.dataset.entry = String(entry);
  if (hold) key.dataset.hold = "1";
  if (small) key.append(element("small", "", small));
  return key;
}

function buildPad(side) {
  const pad = element("div", "touch-pad");
  pad.id = `pad-${side}`;
  pad.setAttribute("aria-label", `Player ${side}'s keys`);
  for (const { move, keys, sign } of padKeys) {
    const key = keys[side - 1];
    const b = touchKey(sign || move, keyPress(key.charCodeAt(0)),
      { hold: true, small: sign ? `${move} ${key}` : key });
    b.dataset.move = move;
    pad.append(b);
  }
  return pad;
}

// Each finger holds its key until it lifts; several fingers at once, on both pads.
const held = new Map();

function fingerDown(event) {
  const key = event.target.closest && event.target.closest(".touch-key");
  if (!key) return;
  event.preventDefault();
  const entry = Number(key.dataset.entry);
  key.classList.add("down");
  if (key.dataset.hold) held.set(event.pointerId, { key, release: holdKey(entry) });
  else {
    pressKey(entry);
    held.set(event.pointerId, { key, release: () => {} });
  }
}

function fingerUp(event) {
  const finger = held.get(event.pointerId);
  if (!finger) return;
  held.delete(event.pointerId);
  finger.key.classList.remove("down");
  finger.release();
}

function takeFingers(area) {
  area.addEventListener("pointerdown", fingerDown);
  for (const type of ["pointerup", "pointercancel", "lostpointercapture"]) {
    area.addEventListener(type, fingerUp);
  }
  // No scrolling, zooming or text selection under a finger, and no click after it.
  area.addEventListener("touchstart", (event) => event.preventDefault(), { passive: false });
  area.addEventListener("contextmenu", (event) => event.preventDefault());
}

// ---- the keys of the screen shown ----

// The device keyboard types into a real field; what it changes there goes on as keys (a
// correction is Backspaces, then the new characters).
function typed() {
  const now = [...ui.field.value].filter((c) => typedCharacter(c) & 0xff).join("");
  const before = ui.sent;
  let same = 0;
  while (same < before.length && same < now.length && before[same] === now[same]) ++same;
  for (let i = same; i < before.length; ++i) pressKey(backspace);
  for (const c of now.slice(same)) pressKey(typedCharacter(c));
  ui.sent = now;
  if (ui.field.value !== now) ui.field.value = now;
}

function endTyped() {
  ui.field.value = "";
  ui.sent = "";
}

function buildField() {
  const form = element("form", "touch-line");
  const field = document.createElement("input");
  field.id = "touch-line";
  field.type = "text";
  Object.assign(field, { autocomplete: "off", spellcheck: false, enterKeyHint: "done" });
  field.setAttribute("autocapitalize", "characters");
  field.addEventListener("input", typed);
  // What the field types goes to the game, so the page's note that a field keeps the keys
  // gives way to a word of help (page.css).
  for (const type of ["focus", "blur"]) {
    field.addEventListener(type, () => pageMode("touch-typing", type === "focus"));
  }
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    pressKey(enter);
    endTyped();
  });
  form.append(field);
  ui.field = field;
  return form;
}

// Each line's placeholder, and the help shown over the field while the device keyboard is up.
const lineWords = {
  fileName: ["Tap to type the file name", "Type the file name on the keyboard, then Enter."],
  start: ["Tap to type, or Y / N", "Tap Y or N (or type it), then Enter."],
  name: ["Tap to type the name", "Type the name on the keyboard, then Enter."],
};

// The field stays where it is from one line to the next, so the device keyboard stays up.
function lineKeys(prompt) {
  const [placeholder, help] = lineWords[prompt] || lineWords.name;
  ui.field.placeholder = placeholder;
  const keys = [ui.field.form, element("p", "touch-help", help)];
  if (prompt === "start") keys.push(touchKey("Y", character("Y")), touchKey("N", character("N")));
  keys.push(touchKey("\u232b", backspace), touchKey("Enter", enter));
  return keys;
}

function menuKeys(choices) {
  if (!choices.length) return [touchKey("Go on", enter)];
  return choices.map(([digit, text]) =>
    touchKey(digit, keyPress(digit.charCodeAt(0)), { small: text }));
}

function screenKeys(frame) {
  const screen = screenKind(frame);
  if (screen.kind === "bout") return { shown: "bout", keys: () => [] };
  if (screen.kind === "line") {
    return { shown: `line ${screen.prompt}`, keys: () => lineKeys(screen.prompt) };
  }
  const choices = menuChoices(frame);
  return { shown: `menu ${choices.flat().join(" ")}`, keys: () => menuKeys(choices) };
}

function followScreen(frame) {
  ui.frame = frame;
  if (!ui.bar) return;
  const { shown, keys } = screenKeys(frame);
  if (shown === ui.shown) return;
  ui.shown = shown;
  endTyped();
  const form = ui.field.form;
  if (!shown.startsWith("line") && document.activeElement === ui.field) {
    ui.field.blur();  // the line is done: the device keyboard goes
  }
  pageMode("screen", shown.split(" ")[0]);
  const next = keys();
  if (next[0] === form && form.parentNode === ui.bar) {
    for (const child of [...ui.bar.children]) if (child !== form) child.remove();
    ui.bar.append(...next.slice(1));
  } else {
    ui.bar.replaceChildren(...next);
  }
}

// ---- which pads show ----

function showFreePads() {
  const free = [1, 2].filter((side) => seatHolder(side) === null);
  for (const side of [1, 2]) ui.pads[side - 1].hidden = !free.includes(side);
  pageMode("pads", free.join(""));
}

function startTouch() {
  if (ui.bar) return;
  pageMode("touch", true);
  ui.pads = [buildPad(1), buildPad(2)];
  ui.bar = element("div", "touch-bar");
  ui.bar.id = "touch-bar";
  buildField();
  for (const area of [...ui.pads, ui.bar]) takeFingers(area);
  ui.field.form.addEventListener("touchstart", (event) => event.stopPropagation());
  addControls(ui.pads[0], ui.bar, ui.pads[1]);
  showFreePads();
  onSeats(showFreePads);
  // The pads need the side panel's room on all but the widest screens; it stays a tap away.
  // (After the page's own start, which sets the panel up.)
  window.setTimeout(() => {
    if (window.innerWidth < 1400) foldSidePanel();
  }, 0);
  if (ui.frame) followScreen(ui.frame);
  window.dispatchEvent(new window.Event("resize"));  // the screen's room is smaller now
}

// A touch screen as the main pointer, or the first touch on any screen.
onShown(followScreen);
if (matchMedia("(pointer: coarse)").matches) startTouch();
else window.addEventListener("touchstart", startTouch, { once: true, passive: true });
