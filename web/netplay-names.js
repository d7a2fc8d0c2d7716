// Who is in the room, as the host's panel lists them: player 2 by the name the host's own
// game shows for player 2 (read off its frames, so it is the name the engine took, whoever
// typed it), the watchers by a short id. A name may come from a far peer's typing: it is
// only ever shown as text, and cut short.
import { cp437Glyphs } from "./cp437.js";
import { screenRows } from "./screen-reader.js";
import { screenTexts } from "./tables.js";

export const longestShownName = 16;  // the most of a name the bout's own names line shows

// Player 2's name as player entry shows it once typed (at the start question, whose row
// comes after the name's), or null on any other frame or for an empty name. A long name
// runs on over the next rows, as the screen wraps it.
export function playerTwoName(frame) {
  if (!frame || !frame.width || !frame.mark.shape) return null;  // no line typed: cheap
  const rows = screenRows(frame);
  const first = rows.findIndex((row) => row.startsWith(screenTexts.player2Name));
  const start = rows.findIndex((row) => row.startsWith(screenTexts.start.trimEnd()));
  if (first < 0 || start <= first || frame.mark.row !== start + 1) return null;
  const typed = rows.slice(first, start).join("").slice(screenTexts.player2Name.length);
  const name = [...typed].map((c) => cp437Glyphs[c.charCodeAt(0)] || " ").join("").trim();
  return name ? shortened(name) : null;
}

function shortened(name) {
  return name.length > longestShownName ? `${name.slice(0, longestShownName)}\u2026` : name;
}

// A peer's line in the host's list: { role, id } and player 2's name (or null).
export function personLabel(peer, playerName) {
  const tag = String(peer.id).slice(0, 4);
  if (peer.role !== "player") return `Watching (${tag})`;
  return playerName ? `Player 2: ${playerName}` : `Player 2 (${tag})`;
}
