// What the host's screen is showing, read from the frame the page copied: which keys a guest
// may send depends on it, since one keyboard's keys mean different things on different
// screens (a letter is a name's letter at a prompt, and player 1's command in a bout).

// The prompts a line is typed at, as the screens print them from column 1.
const prompts = [
  [" ENTER PERSON 1 NAME:", "player1Name"],
  [" ENTER PERSON 2 NAME:", "player2Name"],
  [" ARE YOU SURE START?(Y/N):", "start"],
  ["FILE NAME:", "fileName"],
];

// Row r (from 1) as text, one character a cell, a blank cell as a space.
export function rowText(frame, r) {
  let line = "";
  for (let c = 0; c < frame.width; ++c) {
    const i = 2 * ((r - 1) * frame.width + c);
    line += frame.cells[i + 1] & 0x80 ? " " : String.fromCharCode(frame.cells[i]);
  }
  return line;
}

// { kind: "line", prompt } while a line is typed (the edit mark is shown; the prompt is the
// nearest one at or above the mark's row, "unknown" if none), "bout" when the status block of
// a bout is shown, { kind: "menu", menu } for every other screen: "pause" for the pause
// menu, "result" for the result screen, "other" for the rest.
export function screenKind(frame) {
  if (!frame || !frame.width) return { kind: "menu", menu: "other" };
  if (frame.mark.shape) {
    for (let r = frame.mark.row; r >= 1; --r) {
      const text = rowText(frame, r);
      const found = prompts.find(([start]) => text.startsWith(start));
      if (found) return { kind: "line", prompt: found[1] };
    }
    return { kind: "line", prompt: "unknown" };
  }
  if (frame.mode === 1) {
    let hp = false;
    let ep = false;
    for (let r = 1; r <= frame.height; ++r) {
      const text = rowText(frame, r);
      hp = hp || text.includes("HP:");
      ep = ep || text.includes("EP:");
    }
    if (hp && ep) return { kind: "bout" };
  }
  return { kind: "menu", menu: menuShown(frame) };
}

function menuShown(frame) {
  for (let r = 1; r <= frame.height; ++r) {
    const text = rowText(frame, r);
    if (text.startsWith("1.CONTINUE")) return "pause";
    if (text.includes("IS THE WINNER!")) return "result";
  }
  return "other";
}
