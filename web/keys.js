import { cp437Codes } from "./cp437.js";
import { keyRingLayout, pcKeys } from "./tables.js";

// A browser key-down to what the PC keyboard gives: a character code, or code 0 and a scan
// code, or a key that went down and leaves nothing to read (Shift, Ctrl, Alt alone, and keys
// the PC has no code for). The result is the key ring's entry: code | scan << 8 | kind << keyRingLayout.kindShift.

export const keyPress = (code, scan = 0) => code | (scan << 8);
export const keyDownOnly = keyRingLayout.keyDown << keyRingLayout.kindShift;

// The browser's names of the cursor and editing keys, to their plain, Ctrl and Alt scan
// codes in the console's table; Shift leaves them as they are.
const cursorScans = Object.fromEntries(Object.entries({
  ArrowUp: "up", ArrowDown: "down", ArrowLeft: "left", ArrowRight: "right", Home: "home",
  End: "end", PageUp: "pgUp", PageDown: "pgDn", Insert: "ins", Delete: "del",
}).map(([key, name]) => [key, pcKeys.cursor[name]]));
const { scans, codes } = pcKeys;

const modifierKeys = new Set([
  "Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "CapsLock", "NumLock", "ScrollLock",
  "Fn", "Hyper", "Super",
]);

function letterScan(lower) {
  for (const [letters, first] of pcKeys.letterRows) {
    const at = letters.indexOf(lower);
    if (at >= 0) return first + at;
  }
  return 0;
}

// F1 to F12, plain or with Shift, Ctrl or Alt: each form counts up from its base.
function functionKey(n, event) {
  const low = n <= 10;
  const bases = low ? pcKeys.functionKeys.low : pcKeys.functionKeys.high;
  const i = low ? n - 1 : n - 11;
  let base = bases.plain;
  if (event.altKey) base = bases.alt;
  else if (event.ctrlKey) base = bases.ctrl;
  else if (event.shiftKey) base = bases.shift;
  return keyPress(0, base + i);
}

// The letter, digit or sign of the key's own place, whatever the layout types there.
function keyCapOf(event) {
  const m = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(event.code || "");
  if (m) return (m[1] || m[2]).toLowerCase();
  if (event.code === "Minus") return "-";
  if (event.code === "Equal") return "=";
  if (event.key && event.key.length === 1) return event.key.toLowerCase();
  return "";
}

function altKey(cap) {
  if (cap >= "a" && cap <= "z") return keyPress(0, letterScan(cap));
  if (cap >= "1" && cap <= "9") return keyPress(0, scans.alt1 + Number(cap) - 1);
  if (cap === "0") return keyPress(0, scans.alt0);
  if (cap === "-") return keyPress(0, scans.altMinus);
  if (cap === "=") return keyPress(0, scans.altEquals);
  return keyDownOnly;
}

// Ctrl with a letter or [ \ ] gives that ASCII control character (the low five bits).
function ctrlKey(cap) {
  if ((cap >= "a" && cap <= "z") || ["[", "\\", "]"].includes(cap)) {
    return keyPress(cap.toUpperCase().charCodeAt(0) & 0x1f);
  }
  if (cap === "2" || cap === "@" || cap === " ") return keyPress(0, scans.ctrl2);
  return keyDownOnly;
}

// A character as the PC keyboard gives it (the device keyboard's text, a touch key).
export function typedCharacter(text) {
  const c = text.codePointAt(0);
  if (text.length === 1 && c > 0 && c < 128) return keyPress(c);
  const code = cp437Codes.get(text);
  return code === undefined ? keyDownOnly : keyPress(code);
}

export function pcKeyEntry(event) {
  const key = event.key || "";
  const altGraph = event.getModifierState && event.getModifierState("AltGraph");
  if (modifierKeys.has(key)) return keyDownOnly;
  const f = /^F([1-9]|1[0-2])$/.exec(key);
  if (f) return functionKey(Number(f[1]), event);
  // The keypad: digits with Num Lock on (the browser then says the digit), cursor keys off.
  if ((event.code || "").startsWith("Numpad")) {
    if (key === "Enter") return keyPress(codes.enter);
    if (key === "Clear" || key === "Unidentified") return keyDownOnly;  // 5 without Num Lock
  }
  if (cursorScans[key]) {
    const [plain, ctrl, alt] = cursorScans[key];
    return keyPress(0, event.altKey ? alt : event.ctrlKey ? ctrl : plain);
  }
  if ((key === "Pause" || key === "Cancel") && event.ctrlKey) return keyPress(0, scans.ctrlBreak);
  if (key === "PrintScreen" && event.ctrlKey) return keyPress(0, scans.ctrlPrtSc);
  switch (key) {
    case "Enter": return keyPress(codes.enter);
    case "Escape": return keyPress(codes.escape);
    case "Backspace": return keyPress(codes.backspace);
    case "Tab": return event.shiftKey ? keyPress(0, scans.shiftTab) : keyPress(codes.tab);
    default: break;
  }
  if (!altGraph && event.altKey) return altKey(keyCapOf(event));
  if (!altGraph && event.ctrlKey) return ctrlKey(keyCapOf(event));
  if (key.length > 0 && [...key].length === 1) return typedCharacter(key);
  return keyDownOnly;
}


// Keys the browser keeps for itself (zoom, full screen, developer tools): the game reads
// none of them as a game key, so the page leaves them to the browser.
export function isBrowserKey(event) {
  const key = event.key || "";
  const ctrl = event.ctrlKey || event.metaKey;
  if (key === "F11" || key === "F12") return !ctrl && !event.altKey && !event.shiftKey;
  if (!ctrl || event.altKey) return false;
  if (["+", "-", "=", "0", "_"].includes(key) && !event.code.startsWith("Numpad")) return true;
  if (["NumpadAdd", "NumpadSubtract"].includes(event.code)) return true;
  return event.shiftKey && ["KeyI", "KeyJ", "KeyC"].includes(event.code);
}

// The Ctrl letters the browser keeps even while a line is typed: reload, the address bar and
// its search, find, print, save, bookmarks, source, history, downloads, open, new tab and
// window, closing and quitting. The line editor's other Ctrl letters (Ctrl+C among them) are
// the game's there.
const browserCtrlLetters = new Set("defghjklnopqrstuw");
const gameCtrlScans = new Set(["ArrowLeft", "ArrowRight", "End"]);

// Does the game read this key? A key it does not read is left to the browser, unprevented.
// In every screen the game reads the keys alone (with Shift): characters, Enter, Esc,
// Backspace, Tab, the cursor and editing keys, the keypad, and Shift, Ctrl or Alt going down,
// since any key ends a wait. Only the line editor reads Ctrl: with Left, Right and End, with
// Break, and with its letters and signs ("*Break*" at Ctrl+C). No screen reads a function
// key or Alt with another key; Meta is the system's.
export function gameReads(event, typing) {
  const key = event.key || "";
  if (modifierKeys.has(key)) return true;
  if (isBrowserKey(event) || event.metaKey) return false;
  if (/^F\d+$/.test(key) || /^(Browser|Launch|Audio|Media)/.test(key)) return false;
  const altGraph = event.getModifierState && event.getModifierState("AltGraph");
  if (altGraph) return true;
  if (event.ctrlKey && (key === "Pause" || key === "Cancel")) return true;
  if (event.altKey) return false;
  if (!event.ctrlKey) return true;
  if (!typing || event.shiftKey) return false;
  if (gameCtrlScans.has(key)) return true;
  const cap = keyCapOf(event);
  if (cap >= "a" && cap <= "z") return !browserCtrlLetters.has(cap);
  return ["[", "\\", "]"].includes(cap);
}
