// Writing into the engine's key ring: the tail (entries written), the head (entries the
// engine took), then the entries. The page is the only writer of the tail.
import { keyRingLayout as at } from "./tables.js";

// False when the ring is full, as a PC's keyboard buffer can be: the key is dropped.
export function writeKeyEntry(ring, entry) {
  const tail = Atomics.load(ring, at.tail);
  const head = Atomics.load(ring, at.head);
  if (((tail - head) >>> 0) >= at.size) return false;
  Atomics.store(ring, at.entries + ((tail >>> 0) % at.size), entry);
  Atomics.store(ring, at.tail, (tail + 1) | 0);
  Atomics.notify(ring, at.tail);
  return true;
}

export function keyRingView(buffer, address) {
  return new Int32Array(buffer, address, at.words);
}
