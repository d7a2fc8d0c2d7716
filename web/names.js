// Saved-game names as the game takes them, from the game's own rule: which characters a
// typed name may hold, how many, and which files its listing shows.
import { savedGameRule } from "./tables.js";

const rule = savedGameRule;
// A file from the disk has Unicode in its name; only the ASCII ones map to the same byte.
const nameCharacters = new Set(rule.nameCodes.filter((c) => c < 128)
  .map((c) => String.fromCharCode(c)));

// Whether the game accepts this name as typed (a plain name: no drive, no folders).
export function passesNameChecks(name) {
  const characters = [...name];
  return characters.length >= 1 && characters.length <= rule.longestName &&
    characters.every((c) => nameCharacters.has(c));
}

// The file the game opens for a typed name: a to z in capitals, the extension added.
export function savedGameFileName(typed) {
  return `${typed.replace(/[a-z]+/g, (s) => s.toUpperCase())}${rule.extension}`;
}

// Whether the listing shows this file: typing its stem opens this very file.
export function isListedName(fileName) {
  if (!fileName.endsWith(rule.extension)) return false;
  const stem = fileName.slice(0, -rule.extension.length);
  return passesNameChecks(stem) && savedGameFileName(stem) === fileName;
}

// The saved game a file from the disk becomes: its name without the extension and without
// the copy number a browser adds to a second download ("ROUND1 (1).ZKF"), in the game's
// form; null when the game could not open it by any typed name.
export function savedGameNameOf(fileName) {
  const m = /^(.+?)(?: ?\(\d+\))?\.zkf$/i.exec(fileName);
  if (!m || !passesNameChecks(m[1])) return null;
  return savedGameFileName(m[1]);
}

// Why the game would refuse these bytes as a saved game, or null when it loads them: the
// first record must hold the identification text, and each name's stored length must fit
// its record (else loading ends the game with error 59).
export function refusalOf(bytes) {
  const id = rule.identification;
  const lengthAt = (record) => {
    const at = (record - 1) * rule.recordLength;
    return (bytes[at] || 0) | ((bytes[at + 1] || 0) << 8);
  };
  if (bytes.length < 2 + id.length) {
    return `it has ${bytes.length} bytes, too few for a saved game`;
  }
  const stored = String.fromCharCode(...bytes.subarray(2, 2 + id.length));
  if (lengthAt(1) !== id.length || stored !== id) return "it is not a saved game of this game";
  for (const record of [2, 3]) {
    if (lengthAt(record) + 2 > rule.recordLength) {
      return `its player ${record - 1} name is longer than a saved game holds`;
    }
  }
  return null;
}
