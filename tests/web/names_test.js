// The page's saved-game name rule against the game's own verdicts, and what it makes of the
// names and bytes of files opened from the disk.
import assert from "node:assert/strict";
import test from "node:test";

import { fromSite } from "./site.js";

const { nameVerdicts } = await fromSite("tables.js");
const { isListedName, passesNameChecks, refusalOf, savedGameNameOf } = await fromSite("names.js");

test("a plain name passes where the game's own check passes it", () => {
  // A drive or folders in a typed name are the game's business, not a file name's.
  const plain = nameVerdicts.filter(([typed]) => !/[:/\\]/.test(typed));
  assert.ok(plain.length > 20);
  for (const [typed, passes] of plain) assert.equal(passesNameChecks(typed), passes, typed);
});

test("a file from the disk takes the name the game would open", () => {
  const cases = [
    ["round1.zkf", "ROUND1.ZKF"],
    ["ROUND1 (1).ZKF", "ROUND1.ZKF"],  // a browser's second download
    ["ROUND1(2).zkf", "ROUND1.ZKF"],
    ["TWO WORD.ZKF", "TWO WORD.ZKF"],  // the game takes a space
    ["(1).ZKF", "(1).ZKF"],  // only a copy number after a name is dropped
    ["NINECHARS.ZKF", null],
    ["A.B.ZKF", null],
    ["x*.zkf", null],
    ["round1.zkf.txt", null],
    [".ZKF", null],
    ["café.zkf", null],
  ];
  for (const [file, want] of cases) assert.equal(savedGameNameOf(file), want, file);
});

test("the listing shows the files a typed name opens, and no others", () => {
  const cases = [
    ["ROUND1.ZKF", true], ["TWO WORD.ZKF", true], ["round1.ZKF", false], ["ROUND1.zkf", false],
    [".ROUND1.ZKF.journal", false], [".R.ZKF", false], ["ABCDEFGHI.ZKF", false], ["A+B.ZKF", false],
  ];
  for (const [file, want] of cases) assert.equal(isListedName(file), want, file);
});

test("bytes are refused with a reason unless the game's loader takes them", () => {
  const record = (text) => {
    const r = new Uint8Array(128);
    r.set([text.length & 255, text.length >> 8]);
    r.set([...text].map((c) => c.charCodeAt(0)), 2);
    return r;
  };
  const file = (...records) => {
    const out = new Uint8Array(128 * records.length);
    records.forEach((r, i) => out.set(r, 128 * i));
    return out;
  };
  const tooLong = record("");
  tooLong.set([127, 0]);
  const cases = [
    [new Uint8Array(0), /0 bytes/],
    [new TextEncoder().encode("ABCDEFGH\n"), /9 bytes/],
    [Uint8Array.from({ length: 1026 }, (_, i) => (i * 37 + 11) & 255), /not a saved game/],
    [file(record("ZK2011FILF")), /not a saved game/],
    [file(record("zk2011file")), /not a saved game/],
    [file(record("ZK2011FILE"), tooLong), /player 1 name/],
    [file(record("ZK2011FILE"), record("A"), tooLong), /player 2 name/],
    [record("ZK2011FILE").subarray(0, 12), null],  // ends early: loads as empty names, zeros
    [file(record("ZK2011FILE"), record("KARA"), record("LEVI")), null],
  ];
  for (const [bytes, want] of cases) {
    const got = refusalOf(bytes);
    if (want) assert.match(got || "", want);
    else assert.equal(got, null);
  }
});
