// Which keys are a guest's, as the screens read them: what the guest's page sends and says,
// and, until the engine tells the seats apart, what the host lets through. An entry is
// code | scan << 8 | kind << keyRingLayout.kindShift, as the page writes it into the ring.
//
// The guest is player 2 and types what player 2 types on one keyboard:
// - in a bout, the digits (4 6 8 5 7 9 2 move player 2; every digit is let through, since
//   a key is known only by its text) and "p" or "P", the pause key both players share;
// - in the pause menu, "1" (its first choice, to go on) alone: the rest of it ends, saves or
//   loads;
// - while player 2's name is typed, printable characters and the line editor's keys (Enter,
//   Backspace, Esc, Tab, the cursor keys, Home, End, Ins, Del, Ctrl with Left, Right or End).
//   Control characters are not let through: Ctrl+C there would stop the host's game.
// Every other screen is the host's: the menus, the result screen's choices, player 1's name,
// the start question and file names (saves are the host's).

import { keyRingLayout, pcKeys } from "./tables.js";

const { enter, backspace, escape, tab } = pcKeys.codes;
const { left, right, home, end, del, ins } = pcKeys.cursor;
// Left, Right, Home, End, Del, Ins (plain), Ctrl+Left, Ctrl+Right, Ctrl+End.
const editingScans = new Set([...[left, right, home, end, del, ins].map(([plain]) => plain),
  ...[left, right, end].map(([, ctrl]) => ctrl)]);

const codeOf = (entry) => entry & 0xff;
const scanOf = (entry) => (entry >> 8) & 0xff;
const character = (entry) => String.fromCharCode(codeOf(entry));

// A key press alone: no kind or seat bits above the code and the scan code.
function isEntry(entry) {
  return Number.isInteger(entry) && entry >= 0 && entry < 1 << keyRingLayout.kindShift;
}

export function isDigit(entry) {
  return isEntry(entry) && scanOf(entry) === 0 && character(entry) >= "0" &&
    character(entry) <= "9";
}

function isPause(entry) {
  return isEntry(entry) && scanOf(entry) === 0 && "pP".includes(character(entry));
}

function isLineKey(entry) {
  if (!isEntry(entry)) return false;
  const code = codeOf(entry);
  const scan = scanOf(entry);
  if (code === 0) return editingScans.has(scan);
  if (scan !== 0) return false;
  return code >= " ".charCodeAt(0) || [enter, backspace, escape, tab].includes(code);
}

// May the guest's entry go into the host's key queue while the host's screen is `screen`
// (from screenKind)?
export function guestMay(entry, screen) {
  switch (screen.kind) {
    case "bout": return isDigit(entry) || isPause(entry);
    case "line": return screen.prompt === "player2Name" && isLineKey(entry);
    default: return screen.menu === "pause" && isEntry(entry) && scanOf(entry) === 0 &&
      character(entry) === "1";
  }
}

// A key press as the page writes one (no key-down-only entry, no bits above): the only kind a
// guest's page sends.
export function isKeyPress(entry) {
  return isEntry(entry) && entry !== 0;
}

// While a guest plays player 2, the host's own player-2 keys in a bout are not the host's to
// press; the digits of menus and prompts stay the host's too.
export function hostKeyIgnored(entry, screen) {
  return screen.kind === "bout" && isDigit(entry);
}

// A person's typing, and a held key's repeats (25 to 33 a second on common systems): at most
// `perSecond` keys a second on average, `burst` at once. Times in milliseconds.
export class RateLimit {
  constructor(perSecond = 30, burst = 30) {
    this.perSecond = perSecond;
    this.burst = burst;
    this.tokens = burst;
    this.at = null;
  }

  take(now) {
    if (this.at !== null) {
      const elapsed = Math.max(0, now - this.at);
      this.tokens = Math.min(this.burst, this.tokens + elapsed * this.perSecond / 1000);
    }
    this.at = now;
    if (this.tokens < 1) return false;
    this.tokens -= 1;
    return true;
  }
}
