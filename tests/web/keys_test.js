// The page's key mapping as a table: browser key events to the PC codes the terminal's
// decoder gives for the same keys.
import assert from "node:assert/strict";
import test from "node:test";

import { fromSite } from "./site.js";

const { gameReads, isBrowserKey, pcKeyEntry } = await fromSite("keys.js");

const down = 1 << 16;
const ch = (c) => (typeof c === "string" ? c.charCodeAt(0) : c);
const scan = (s) => s << 8;

function event(key, code, mods = "") {
  return {
    key, code,
    shiftKey: mods.includes("S"), ctrlKey: mods.includes("C"), altKey: mods.includes("A"),
    metaKey: mods.includes("M"),
    getModifierState: (m) => m === "AltGraph" && mods.includes("G"),
  };
}

const cases = [
  // typed characters, Shift already applied by the browser
  ["a", "KeyA", "", ch("a")],
  ["A", "KeyA", "S", ch("A")],
  ["!", "Digit1", "S", ch("!")],
  ["é", "KeyE", "", 130],
  ["€", "KeyE", "G", down],  // no code page 437 code: it went down, nothing to read
  ["@", "KeyQ", "CAG", ch("@")],  // AltGr types its character
  // the keypad follows Num Lock; player 2's digits are the same on the top row
  ["4", "Numpad4", "", ch("4")],
  ["4", "Digit4", "", ch("4")],
  ["ArrowLeft", "Numpad4", "", scan(75)],
  ["Clear", "Numpad5", "", down],
  ["Enter", "NumpadEnter", "", 13],
  ["+", "NumpadAdd", "", ch("+")],
  // editing and control keys
  ["Enter", "Enter", "", 13], ["Escape", "Escape", "", 27], ["Backspace", "Backspace", "", 8],
  ["Tab", "Tab", "", 9], ["Tab", "Tab", "S", scan(15)],
  ["Home", "Home", "", scan(71)], ["End", "End", "C", scan(117)],
  ["ArrowLeft", "ArrowLeft", "C", scan(115)], ["ArrowRight", "ArrowRight", "C", scan(116)],
  ["ArrowUp", "ArrowUp", "S", scan(72)], ["Delete", "Delete", "", scan(83)],
  ["Insert", "Insert", "A", scan(162)], ["PageUp", "PageUp", "C", scan(132)],
  // function keys and their forms
  ["F1", "F1", "", scan(59)], ["F10", "F10", "", scan(68)], ["F11", "F11", "", scan(133)],
  ["F12", "F12", "", scan(134)], ["F1", "F1", "S", scan(84)], ["F2", "F2", "C", scan(95)],
  ["F10", "F10", "A", scan(113)], ["F11", "F11", "S", scan(135)], ["F12", "F12", "C", scan(138)],
  ["F12", "F12", "A", scan(140)],
  // Ctrl and Alt forms, by the key's place whatever the layout types
  ["c", "KeyC", "C", 3], ["z", "KeyZ", "C", 26], ["2", "Digit2", "C", scan(3)],
  ["[", "BracketLeft", "C", 27], ["]", "BracketRight", "C", 29], ["5", "Digit5", "C", down],
  ["Cancel", "Pause", "C", scan(0)], ["PrintScreen", "PrintScreen", "C", scan(114)],
  ["q", "KeyQ", "A", scan(16)], ["m", "KeyM", "A", scan(50)], ["1", "Digit1", "A", scan(120)],
  ["0", "Digit0", "A", scan(129)], ["=", "Equal", "A", scan(131)], [",", "Comma", "A", down],
  // keys alone that end a wait and queue nothing
  ["Shift", "ShiftLeft", "S", down], ["Control", "ControlRight", "C", down],
  ["Alt", "AltLeft", "A", down], ["CapsLock", "CapsLock", "", down],
  ["NumLock", "NumLock", "", down], ["ContextMenu", "ContextMenu", "", down],
  ["Dead", "BracketLeft", "", down], ["Unidentified", "", "", down],
];

test("browser keys give the PC's codes", () => {
  for (const [key, code, mods, want] of cases) {
    assert.equal(pcKeyEntry(event(key, code, mods)), want, `${mods}+${key} (${code})`);
  }
});

test("the browser keeps zoom, full screen and its developer tools", () => {
  const browsers = [
    ["+", "Equal", "CS"], ["=", "Equal", "C"], ["-", "Minus", "C"], ["0", "Digit0", "C"],
    ["+", "NumpadAdd", "C"], ["-", "NumpadSubtract", "C"], ["F11", "F11", ""], ["F12", "F12", ""],
    ["I", "KeyI", "CS"], ["J", "KeyJ", "CS"], ["C", "KeyC", "CS"],
  ];
  const games = [
    ["c", "KeyC", "C"], ["i", "KeyI", "C"], ["0", "Digit0", "A"], ["-", "Minus", ""],
    ["F11", "F11", "S"], ["F12", "F12", "C"], ["0", "Numpad0", "C"], ["4", "Digit4", ""],
  ];
  for (const [key, code, mods] of browsers) assert.ok(isBrowserKey(event(key, code, mods)), `${mods}+${key}`);
  for (const [key, code, mods] of games) assert.ok(!isBrowserKey(event(key, code, mods)), `${mods}+${key}`);
});

// [key, code, modifiers, read on every screen, read while a line is typed]
const reads = [
  // the keys alone: every screen reads them (a wait ends at any key)
  ["a", "KeyA", "", true, true], ["4", "Numpad4", "", true, true], ["P", "KeyP", "S", true, true],
  ["Enter", "Enter", "", true, true], ["Tab", "Tab", "S", true, true],
  ["ArrowUp", "ArrowUp", "", true, true], ["Escape", "Escape", "", true, true],
  ["Control", "ControlLeft", "C", true, true], ["Alt", "AltLeft", "A", true, true],
  ["@", "KeyQ", "CAG", true, true],
  // the line editor's Ctrl keys, only while a line is typed
  ["c", "KeyC", "C", false, true], ["ArrowLeft", "ArrowLeft", "C", false, true],
  ["End", "End", "C", false, true], ["b", "KeyB", "C", false, true],
  ["]", "BracketRight", "C", false, true], ["Cancel", "Pause", "C", true, true],
  // the browser's: reload, the address bar, find, print, save, bookmarks, source, new tab and
  // window, closing, history, tabs, function keys, Alt with a key, the system's Meta
  ["F5", "F5", "", false, false], ["F3", "F3", "S", false, false], ["F6", "F6", "", false, false],
  ["F1", "F1", "", false, false], ["r", "KeyR", "C", false, false], ["R", "KeyR", "CS", false, false],
  ["l", "KeyL", "C", false, false], ["t", "KeyT", "C", false, false],
  ["n", "KeyN", "C", false, false], ["w", "KeyW", "C", false, false],
  ["f", "KeyF", "C", false, false], ["p", "KeyP", "C", false, false],
  ["s", "KeyS", "C", false, false], ["d", "KeyD", "C", false, false],
  ["u", "KeyU", "C", false, false], ["k", "KeyK", "C", false, false],
  ["Tab", "Tab", "C", false, false], ["PageDown", "PageDown", "C", false, false],
  ["1", "Digit1", "C", false, false], ["ArrowLeft", "ArrowLeft", "A", false, false],
  ["ArrowRight", "ArrowRight", "A", false, false], ["d", "KeyD", "A", false, false],
  ["r", "KeyR", "M", false, false], ["BrowserBack", "BrowserBack", "", false, false],
  ["-", "Minus", "C", false, false],
];

test("the game reads its keys and leaves the browser the rest", () => {
  for (const [key, code, mods, anywhere, typing] of reads) {
    const e = event(key, code, mods);
    assert.equal(gameReads(e, false), anywhere, `${mods}+${key} on a screen`);
    assert.equal(gameReads(e, true), typing, `${mods}+${key} in a line`);
  }
});
