// Writing into the engine's key ring: word 0 the tail (entries written), word 1 the head
// (entries the engine took), then 256 entries. The page is the only writer of the tail.
export const ringSize = 256;
export const ringWords = 2 + ringSize;

// False when the ring is full, as a PC's keyboard buffer can be: the key is dropped.
export function writeKeyEntry(ring, entry) {
  const tail = Atomics.load(ring, 0);
  const head = Atomics.load(ring, 1);
  if (((tail - head) >>> 0) >= ringSize) return false;
  Atomics.store(ring, 2 + ((tail >>> 0) % ringSize), entry);
  Atomics.store(ring, 0, (tail + 1) | 0);
  Atomics.notify(ring, 0);
  return true;
}
