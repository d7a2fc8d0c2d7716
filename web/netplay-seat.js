// A network guest's key, tagged with the guest's seat for the engine, which drops it wherever
// the guest may not type: judged on the screen that reads it, not on the one shown when it
// came. Where the engine has no seats yet (tables without them), the host judges each key on
// its last frame instead.
import { guestMay, isKeyPress } from "./netplay-rules.js";
import { keyRingLayout } from "./tables.js";

export const engineJudgesSeats = Number.isInteger(keyRingLayout.seatShift) &&
  Number.isInteger(keyRingLayout.guestSeat);

// The entry to put into the ring for a key the guest sent, or null to drop it.
export function guestRingEntry(entry, screen, layout = keyRingLayout) {
  if (!isKeyPress(entry)) return null;
  if (Number.isInteger(layout.seatShift)) return entry | (layout.guestSeat << layout.seatShift);
  return guestMay(entry, screen) ? entry : null;
}
