// The guest's side of a link: the host's frames onto this page's screen, this keyboard's
// player-2 keys to the host while this page plays player 2 (a watcher's go nowhere), and the
// heartbeat both ways. The guest's page runs no engine and keeps no saves.

import { keyDownOnly } from "./keys.js";
import { heartbeatMs, lostAfterMs } from "./netplay-host.js";
import { guestMay } from "./netplay-rules.js";
import { screenKind } from "./screen-reader.js";
import { FrameReader, keyMessage, readHostMessage } from "./netplay-wire.js";
const helloEveryMs = 500;  // until the host answers: the host's end of the channel may lag

export class GuestSession {
  // page: { drawFrame(frame) }; onRole(role): the host made this page "player" or
  // "watcher"; onBack(): the host says this player is back in the seat it kept; onEnd(why): "left" (the host stopped or left), "lost" (nothing heard for a
  // while, or the link went) or "gone" (this page left); onRefused(screen): a key was not
  // the guest's to press on the screen shown (screenKind's answer, or { kind: "watcher" }).
  constructor(channel, page, {
    now = () => performance.now(), onRole = () => {}, onBack = () => {}, onEnd = () => {},
    onRefused = () => {},
  } = {}) {
    this.channel = channel;
    this.page = page;
    this.now = now;
    this.onRole = onRole;
    this.onBack = onBack;
    this.onEnd = onEnd;
    this.onRefused = onRefused;
    this.reader = new FrameReader();
    this.frame = null;
    this.role = "pending";
    this.open = true;
    this.reading = Promise.resolve();  // frames are shown in the order they came
    this.lastKeyAt = 0;
    this.heardAt = now();
    this.saidAt = -Infinity;
    this.askedAgainFor = -1;
    this.figures = { frames: 0, bytes: 0, keyToScreen: [] };
    channel.addEventListener("message", (event) => {
      this.reading = this.reading.then(() => this.received(event.data));
    });
    this.tick();
  }

  async received(data) {
    if (!this.open) return;
    const message = readHostMessage(data);
    if (!message) return;  // another guest's hello, say, which keeps no link alive
    this.heardAt = this.now();
    if (message.control) {
      this.controlled(message.control);
      return;
    }
    this.figures.bytes += message.frameBytes.length;
    const read = await this.reader.read(message.frameBytes);
    if (!read || !this.open) return;
    if (read.again) {
      // Once for each frame the host is at: the whole one it sends answers them all.
      if (this.askedAgainFor !== this.reader.number) this.say("again");
      this.askedAgainFor = this.reader.number;
      return;
    }
    this.shown(read.frame);
  }

  controlled(word) {
    if (word === "bye") this.finish("left");
    else if (word.startsWith("role:") && this.role === "pending") {
      this.role = word.slice(5);
      this.onRole(this.role);
    } else if (word === "back" && this.role === "player") {
      this.onBack();
    }
  }

  shown(frame) {
    this.frame = frame;
    this.page.drawFrame(frame);
    this.figures.frames += 1;
    if (this.lastKeyAt) {
      this.figures.keyToScreen.push(this.now() - this.lastKeyAt);
      if (this.figures.keyToScreen.length > 4000) this.figures.keyToScreen.splice(0, 2000);
      this.lastKeyAt = 0;
    }
  }

  // A key of this page's keyboard, as its key-ring entry. A key that is not player 2's on
  // the screen shown here is not sent, and the player is told why; the host's engine judges
  // again on the screen that reads it.
  key(entry) {
    if (!this.open || this.channel.readyState !== "open" || !this.frame) return;
    if (entry === keyDownOnly) return;  // Shift, Ctrl or Alt alone: nothing to tell
    if (this.role !== "player") {
      this.onRefused({ kind: "watcher" });
      return;
    }
    const screen = screenKind(this.frame);
    if (!guestMay(entry, screen)) {
      this.onRefused(screen);
      return;
    }
    this.channel.send(keyMessage(entry));
    this.saidAt = this.now();
    if (!this.lastKeyAt) this.lastKeyAt = this.now();
  }

  // The heartbeat, called every few hundred milliseconds.
  tick() {
    if (!this.open) return;
    const now = this.now();
    if (now - this.heardAt > lostAfterMs) {
      this.finish("lost");
      return;
    }
    if (this.role === "pending") {
      if (now - this.saidAt >= helloEveryMs) this.say("hello");
    } else if (now - this.saidAt >= heartbeatMs) {
      this.say("ping");
    }
  }

  say(text) {
    if (this.channel.readyState !== "open") return;
    this.channel.send(text);
    this.saidAt = this.now();
  }

  leave() {
    this.say("bye");
    this.finish("gone");
  }

  // The link is gone (the channel closed or the connection failed).
  lost() {
    this.finish("lost");
  }

  finish(why) {
    if (!this.open) return;
    this.open = false;
    this.channel.close();
    this.onEnd(why);
  }
}
