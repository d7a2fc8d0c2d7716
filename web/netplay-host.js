// The host's side of one peer: the engine's frames out to it (from the feed all peers
// share), its keys into the key queue if it plays player 2, and the heartbeat both ways.
// Nothing a peer sends is run or kept.

import { RateLimit, hostKeyIgnored } from "./netplay-rules.js";
import { screenKind } from "./screen-reader.js";
import { readGuestMessage } from "./netplay-wire.js";

const bufferLimit = 64 * 1024;  // a slow link gets the latest frame, not a backlog
export const heartbeatMs = 1000;
export const lostAfterMs = 4000;  // a dead browser or a gone network is noticed within 5 s

export class HostSession {
  // feed: the FrameFeed of the host's frames; page: { currentFrame(), injectKey(entry) };
  // judge(entry): the ring entry for a key the guest sent, or null to drop it. onHello():
  // the place this peer gets, asked when it first says hello: "player", "back" (player 2
  // again, its seat kept for it since its link went) or "watcher"; onLeft(why): the peer
  // said bye ("bye") or went silent or its link went ("lost").
  constructor(channel, feed, page, {
    now = () => performance.now(), judge = () => null, onHello = () => "watcher",
    onLeft = () => {},
  } = {}) {
    this.channel = channel;
    this.feed = feed;
    this.page = page;
    this.now = now;
    this.judge = judge;
    this.onHello = onHello;
    this.onLeft = onLeft;
    this.keyLimit = new RateLimit();
    this.talkLimit = new RateLimit(5, 10);
    this.connected = true;
    this.role = "pending";
    this.has = 0;  // the number of the frame the peer has
    this.sending = null;
    this.heardAt = now();
    this.saidAt = now();
    this.figures = { frames: 0, bytes: 0, keys: 0, dropped: 0 };
    channel.addEventListener("message", (event) => this.received(event.data));
  }

  // Called with every frame the feed takes in.
  frameCopied() {
    return this.pump();
  }

  // Sends the newest frame, and any that comes while it is sent; resolves when all are out.
  pump() {
    if (!this.sending) {
      this.sending = (async () => {
        await null;  // this.sending is set before the loop looks
        try {
          await this.send();
        } finally {
          this.sending = null;  // at once when the loop ends: no frame falls between
        }
      })();
    }
    return this.sending;
  }

  async send() {
    while (this.connected && this.role !== "pending" && this.feed.encoded &&
      this.has !== this.feed.number) {
      if (this.channel.bufferedAmount > bufferLimit) {
        await new Promise((resolve) => setTimeout(resolve, 50));
        continue;
      }
      const number = this.feed.number;
      const message = await this.feed.messageFor(this.has);
      if (this.channel.readyState !== "open" || !this.connected) break;
      this.channel.send(message);
      this.has = number;
      this.saidAt = this.now();
      this.figures.frames += 1;
      this.figures.bytes += message.length;
    }
  }

  received(data) {
    if (!this.connected) return;
    this.heardAt = this.now();
    const message = readGuestMessage(data);
    // Every message counts against a rate, so a flood costs no more than typing.
    const limit = message && message.control ? this.talkLimit : this.keyLimit;
    if (!message || !limit.take(this.now())) {
      this.figures.dropped += 1;
      return;
    }
    if (message.control) this.controlled(message.control);
    else this.keyed(message.key);
  }

  controlled(word) {
    if (word === "bye") this.end("bye");
    else if (word === "hello" && this.role === "pending") {
      const place = this.onHello();
      this.role = place === "player" || place === "back" ? "player" : "watcher";
      this.say(`role:${this.role}`);
      if (place === "back") this.say("back");  // so its page can say the match waited
      this.pump();
    } else if (word === "again") {
      this.has = 0;
      this.pump();
    }
  }

  keyed(entry) {
    const ringEntry = this.role === "player" ? this.judge(entry) : null;
    if (ringEntry === null) {
      this.figures.dropped += 1;
      return;
    }
    this.figures.keys += 1;
    this.page.injectKey(ringEntry);
  }

  // The heartbeat, called every few hundred milliseconds: says something when nothing was
  // said for a while, and ends a peer not heard from for too long.
  tick() {
    if (!this.connected) return;
    const now = this.now();
    if (now - this.heardAt > lostAfterMs) {
      this.end("lost");
      return;
    }
    if (now - this.saidAt >= heartbeatMs) this.say("ping");
  }

  // The host stops playing with this peer.
  stop() {
    this.say("bye");
    this.end("stopped");
  }

  say(text) {
    if (this.channel.readyState !== "open") return;
    this.channel.send(text);
    this.saidAt = this.now();
  }

  end(why) {
    if (!this.connected) return;
    this.connected = false;
    this.channel.close();
    this.onLeft(why);
  }
}

// May a key from the host's own keyboard go into the queue while a guest plays player 2?
export function ownKeyAllowed(entry, frame) {
  return !hostKeyIgnored(entry, screenKind(frame));
}
