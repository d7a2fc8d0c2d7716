// The page's one screen reader on a few real screens: what touch offers, whether a match is
// on, and blank cells read as spaces.
import assert from "node:assert/strict";
import test from "node:test";

import { frameOf } from "./frames.js";
import { fromSite } from "./site.js";

const { matchShown, menuChoices, rowText } = await fromSite("screen-reader.js");

const gameMenu = frameOf(["", "           GAME MENU", "", "1.NEW GAME", "2.LOAD GAME", "",
  "3.HELP", "4.EXIT"]);
const bout = frameOf(["", "", "", "  HP: 300          HP: 300", "", "  EP: 100          EP: 100"]);
const pause = frameOf(["", "1.CONTINUE", "", "5.SAVE", "", "7.EXIT GAME"]);
const help = { ...bout, mode: 2 };  // the same words on the help screen are no bout

test("a menu's choices are its numbered rows", () => {
  assert.deepEqual(menuChoices(gameMenu),
    [["1", "NEW GAME"], ["2", "LOAD GAME"], ["3", "HELP"], ["4", "EXIT"]]);
  assert.deepEqual(menuChoices(frameOf(["1.5 KILLS", " 2.NEW", "3.new"])), []);
  assert.deepEqual(menuChoices(null), []);
});

test("a match is on in a bout, off at the game menu, unknown elsewhere", () => {
  const cases = [[bout, true], [gameMenu, false], [pause, null], [help, null], [null, null]];
  for (const [frame, want] of cases) assert.equal(matchShown(frame), want);
});

test("a blank cell reads as a space whatever character it holds", () => {
  const frame = frameOf(["AB"]);
  frame.cells[0] = 0x58;
  frame.cells[1] |= 0x80;
  assert.equal(rowText(frame, 1).slice(0, 3), " B ");
});
