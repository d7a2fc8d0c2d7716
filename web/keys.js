import { cp437Codes } from "./cp437.js";
import { keyRingLayout } from "./tables.js";

// A browser key-down to what the PC keyboard gives: a character code, or code 0 and a scan
// code, or a key that went down and leaves nothing to read (Shift, Ctrl, Alt alone, and keys
// the PC has no code for). The result is the key ring's entry: code | scan << 8 | kind << 16.

export const keyPress = (code, scan = 0) => code | (scan << 8);
export const keyDownOnly = keyRingLayout.keyDown << 16;

// Plain, Ctrl and Alt scan codes of the cursor and editing keys; Shift leaves them as they are.
const cursorScans = {
  ArrowUp: [72, 141, 152], ArrowDown: [80, 145, 160], ArrowLeft: [75, 115, 155],
  ArrowRight: [77, 116, 157], Home: [71, 119, 151], End: [79, 117, 159],
  PageUp: [73, 132, 153], PageDown: [81, 118, 161], Insert: [82, 146, 162],
  Delete: [83, 147, 163],
};

const modifierKeys = new Set([
  "Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "CapsLock", "NumLock", "ScrollLock",
  "Fn", "Hyper", "Super",
]);

const letterRows = ["qwertyuiop", "asdfghjkl", "zxcvbnm"];
const letterRowStarts = [16, 30, 44];

function letterScan(lower) {
  for (let i = 0; i < 3; ++i) {
    const at = letterRows[i].indexOf(lower);
    if (at >= 0) return letterRowStarts[i] + at;
  }
  return 0;
}

// F1 to F12 with Shift, Ctrl or Alt: 59-68 and 133-134 plain, then the PC's modified ranges.
function functionKey(n, event) {
  const low = n <= 10;
  const i = low ? n - 1 : n - 11;
  let base = low ? 59 : 133;
  if (event.altKey) base = low ? 104 : 139;
  else if (event.ctrlKey) base = low ? 94 : 137;
  else if (event.shiftKey) base = low ? 84 : 135;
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
  if (cap >= "1" && cap <= "9") return keyPress(0, 120 + (cap.charCodeAt(0) - 49));
  if (cap === "0") return keyPress(0, 129);
  if (cap === "-") return keyPress(0, 130);
  if (cap === "=") return keyPress(0, 131);
  return keyDownOnly;
}

function ctrlKey(cap) {
  if (cap >= "a" && cap <= "z") return keyPress(cap.charCodeAt(0) - 96);
  if (cap === "2" || cap === "@" || cap === " ") return keyPress(0, 3);
  if (cap === "[" || cap === "\\" || cap === "]") return keyPress(cap.charCodeAt(0) - 91 + 27);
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
    if (key === "Enter") return keyPress(13);
    if (key === "Clear" || key === "Unidentified") return keyDownOnly;  // 5 without Num Lock
  }
  if (cursorScans[key]) {
    const [plain, ctrl, alt] = cursorScans[key];
    return keyPress(0, event.altKey ? alt : event.ctrlKey ? ctrl : plain);
  }
  if ((key === "Pause" || key === "Cancel") && event.ctrlKey) return keyPress(0, 0);
  if (key === "PrintScreen" && event.ctrlKey) return keyPress(0, 114);
  switch (key) {
    case "Enter": return keyPress(13);
    case "Escape": return keyPress(27);
    case "Backspace": return keyPress(8);
    case "Tab": return event.shiftKey ? keyPress(0, 15) : keyPress(9);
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
