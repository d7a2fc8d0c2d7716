// What a shown frame is, read from its cells as a person reads the screen: the one reader of
// the page, for network play (which keys a guest may send), the touch keys (what to offer
// under the screen) and the window (whether a match is on). One keyboard's keys mean
// different things on different screens: a letter is a name's letter at a prompt, and player
// 1's command in a bout. The texts it looks for are the screens' own, from the tables.
import { frameLayout, screenTexts } from "./tables.js";

// The prompts a line is typed at, as the screens print them from column 1.
const prompts = [
  [screenTexts.player1Name, "player1Name"],
  [screenTexts.player2Name, "player2Name"],
  [screenTexts.start, "start"],
  [screenTexts.loadFileName, "fileName"],
  [screenTexts.saveFileName, "fileName"],
].map(([text, prompt]) => [text.trimEnd(), prompt]);

// Row r (from 1) as text, one character a cell, a blank cell as a space.
export function rowText(frame, r) {
  let line = "";
  for (let c = 0; c < frame.width; ++c) {
    const i = 2 * ((r - 1) * frame.width + c);
    line += frame.cells[i + 1] & frameLayout.blankBit ? " " : String.fromCharCode(frame.cells[i]);
  }
  return line;
}

// Each frame is read by several parts of the page, once each: what it is, read once.
const readRows = new WeakMap();
const readKinds = new WeakMap();

// Every row's text, read once a frame and shared (so not to be changed); none for a frame
// that shows nothing yet.
export function screenRows(frame) {
  if (!frame || !frame.width) return [];
  let all = readRows.get(frame);
  if (all === undefined) {
    all = [];
    for (let r = 1; r <= frame.height; ++r) all.push(rowText(frame, r));
    Object.freeze(all);
    readRows.set(frame, all);
  }
  return all;
}

// { kind: "line", prompt } while a line is typed (the edit mark is shown; the prompt is the
// nearest one at or above the mark's row, "unknown" if none), "bout" when the status block of
// a bout is shown, { kind: "menu", menu } for every other screen: "pause" for the pause
// menu, "result" for the result screen, "other" for the rest.
export function screenKind(frame) {
  if (!frame || !frame.width) return { kind: "menu", menu: "other" };
  let kind = readKinds.get(frame);
  if (kind === undefined) {
    kind = readKind(frame);
    readKinds.set(frame, kind);
  }
  return { ...kind };  // the reader's own copy stays as read
}

function readKind(frame) {
  if (frame.mark.shape) {
    for (let r = frame.mark.row; r >= 1; --r) {
      const text = rowText(frame, r);
      const found = prompts.find(([start]) => text.startsWith(start));
      if (found) return { kind: "line", prompt: found[1] };
    }
    return { kind: "line", prompt: "unknown" };
  }
  const text = screenRows(frame);
  if (frame.mode === frameLayout.gameMode && isBout(text)) return { kind: "bout" };
  return { kind: "menu", menu: menuShown(text) };
}

function isBout(text) {
  const has = (label) => text.some((row) => row.includes(label));
  return has(screenTexts.hitPoints) && has(screenTexts.energy);
}

function menuShown(text) {
  const winner = screenTexts.winner.trim();
  for (const row of text) {
    if (row.startsWith(screenTexts.pauseContinue)) return "pause";
    if (row.includes(winner)) return "result";
  }
  return "other";
}

// Whether a match is on, as far as this frame tells: true in a bout, false at the game menu
// (a match ends there), null on every other screen (a match goes on through its pauses,
// saves and results).
export function matchShown(frame) {
  const kind = screenKind(frame);
  if (kind.kind === "bout") return true;
  if (kind.kind === "menu" && screenRows(frame).some((row) => row.startsWith(screenTexts.gameMenu))) {
    return false;
  }
  return null;
}

// A menu's choices as the screens print them from column 1: [["1", "NEW GAME"], ...].
export function menuChoices(frame) {
  const choices = [];
  for (const row of screenRows(frame)) {
    const m = /^([1-9])\.([A-Z][A-Z ]*)$/.exec(row.trimEnd());
    if (m) choices.push([m[1], m[2]]);
  }
  return choices;
}
