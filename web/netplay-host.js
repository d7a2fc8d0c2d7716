// The host's side of a link: the engine's frames out to the guest, the guest's keys into
// the key queue after the checks. Nothing the guest sends is run or kept.

import { RateLimit, guestMay, hostKeyIgnored } from "./netplay-rules.js";
import { screenKind } from "./netplay-screen.js";
import { encodeFrame, frameMessage, readGuestMessage, sameBytes } from "./netplay-wire.js";

const bufferLimit = 256 * 1024;  // a slow link gets the latest frame, not a backlog

export class HostSession {
  // page: { currentFrame(), injectKey(entry) }; onLeft(): the guest left or the link is gone.
  constructor(channel, page, { now = () => performance.now(), onLeft = () => {} } = {}) {
    this.channel = channel;
    this.page = page;
    this.now = now;
    this.onLeft = onLeft;
    this.limit = new RateLimit();
    this.connected = false;
    this.latest = null;
    this.lastSent = null;
    this.sending = null;
    this.figures = { frames: 0, bytes: 0, rawBytes: 0, keys: 0, dropped: 0 };
    channel.addEventListener("message", (event) => this.received(event.data));
  }

  // Called when the channel opens: the guest sees the screen as it is at once.
  begin() {
    this.connected = true;
    this.frameCopied(this.page.currentFrame());
  }

  // Called with every frame the page copies from the engine.
  frameCopied(frame) {
    if (!frame) return;
    this.latest = frame;
    this.pump();
  }

  // Sends the latest frame, and any that comes while it is sent; resolves when all are out.
  pump() {
    if (!this.sending) this.sending = this.send().finally(() => { this.sending = null; });
    return this.sending;
  }

  async send() {
    while (this.latest && this.connected) {
      const frame = this.latest;
      this.latest = null;
      const encoded = encodeFrame(frame);
      if (sameBytes(encoded, this.lastSent)) continue;
      if (this.channel.bufferedAmount > bufferLimit) {
        await new Promise((resolve) => setTimeout(resolve, 50));
        this.latest = this.latest || frame;
        continue;
      }
      const message = await frameMessage(encoded);
      if (this.channel.readyState !== "open") break;
      this.channel.send(message);
      this.lastSent = encoded;
      this.figures.frames += 1;
      this.figures.bytes += message.length;
      this.figures.rawBytes += encoded.length;
    }
  }

  received(data) {
    if (!this.connected) return;
    // Every message counts against the rate, so a flood costs no more than typing.
    if (!this.limit.take(this.now())) {
      this.figures.dropped += 1;
      return;
    }
    const message = readGuestMessage(data);
    if (message && message.control === "bye") {
      this.end();
      return;
    }
    if (!message || !guestMay(message.key, screenKind(this.page.currentFrame()))) {
      this.figures.dropped += 1;
      return;
    }
    this.figures.keys += 1;
    this.page.injectKey(message.key);
  }

  // May a key from the host's own keyboard go into the queue?
  ownKeyAllowed(entry) {
    return !this.connected || !hostKeyIgnored(entry, screenKind(this.page.currentFrame()));
  }

  // The host stops playing with the guest.
  stop() {
    this.say("bye");
    this.end();
  }

  say(text) {
    if (this.channel.readyState === "open") this.channel.send(text);
  }

  end() {
    if (!this.connected) return;
    this.connected = false;
    this.channel.close();
    this.onLeft();
  }
}
