// Saved-game names locked across the tabs of the site, as the terminal's file locks do
// between programs: a save holds its name alone, loads share it. The engine asks through
// Module.zkLock and waits on the answer word (1 granted, 2 refused: the game's code 70).
const prefix = "zarnkevot-saved-game:";
const releases = new Map();
let nextId = 1;

// Resolves to a lock id (-1 where the browser gives no locks, so no other tab can share the
// saves either), or 0 when another holder has the name in a conflicting way.
export function tryLock(name, exclusive) {
  if (!navigator.locks) return Promise.resolve(-1);  // no locks here: nothing to share with
  return new Promise((resolve) => {
    navigator.locks.request(`${prefix}${name}`,
      { mode: exclusive ? "exclusive" : "shared", ifAvailable: true }, (lock) => {
        if (!lock) {
          resolve(0);
          return undefined;
        }
        const id = nextId++;
        resolve(id);
        return new Promise((release) => releases.set(id, release));
      }).catch(() => resolve(-1));  // refused the locks (blocked storage): no tab shares
  });
}

export function unlock(id) {
  const release = releases.get(id);
  releases.delete(id);
  if (release) release();
}
