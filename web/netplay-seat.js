// A network guest's key, tagged with the guest's seat for the engine, which drops it wherever
// the guest may not type: judged on the screen that reads it, not on the one shown when it
// came. Where the engine has no seats yet (tables without them), the host judges each key on
// its last frame instead.
import { guestMay, isKeyPress } from "./netplay-rules.js";
import { keyRingLayout } from "./tables.js";

// The entry to put into the ring for a key the guest sent, or null to drop it.
export function guestRingEntry(entry, screen, layout = keyRingLayout) {
  if (!isKeyPress(entry)) return null;
  if (Number.isInteger(layout.seatShift)) return entry | (layout.guestSeat << layout.seatShift);
  return guestMay(entry, screen) ? entry : null;
}

export const rejoinMs = 60000;  // how long player 2 waits for a guest whose link went

// Who has player 2 on the host's page: a peer (its id), no one, or this keyboard (the host
// gave it back: later peers watch). A player whose link went keeps the seat `rejoinMs`:
// the next peer that comes with the code takes it again.
export class PlayerSeat {
  constructor() {
    this.id = null;
    this.keptSince = null;
  }

  // The role of a peer that asks for its place: "player" or "watcher".
  take(id) {
    if (this.id !== null) return "watcher";
    this.id = id;
    this.keptSince = null;
    return "player";
  }

  // A peer went ("bye": it left; "lost": its link went). "kept" when it was the player and
  // the seat waits for it, "freed" when player 2 is this keyboard's again, else null.
  left(id, why, now) {
    if (this.id !== id) return null;
    this.id = null;
    if (why !== "lost") return "freed";
    this.keptSince = now;
    return "kept";
  }

  // True once, when a kept seat has waited long enough and is this keyboard's again.
  expired(now) {
    if (this.keptSince === null || now - this.keptSince < rejoinMs) return false;
    this.keptSince = null;
    return true;
  }

  toKeyboard() {
    this.id = "keyboard";
    this.keptSince = null;
  }

  // Does a guest hold player 2, or is it kept for one?
  get guestHolds() {
    return this.keptSince !== null || (this.id !== null && this.id !== "keyboard");
  }

  get kept() {
    return this.keptSince !== null;
  }
}
