// The guest's side of a link: the host's frames onto this page's screen, this keyboard's
// player-2 keys to the host. The guest's page runs no engine and keeps no saves.

import { guestMay } from "./netplay-rules.js";
import { screenKind } from "./netplay-screen.js";
import { keyMessage, readHostMessage } from "./netplay-wire.js";

const keyDownOnly = 1 << 16;  // Shift, Ctrl or Alt alone: nothing to tell

export class GuestSession {
  // page: { drawFrame(frame) }; onEnd(why): "left" (the host stopped, left, or the link is
  // gone) or "gone" (this page left); onRefused(screen): a key was not the guest's to press
  // on the screen shown (screenKind's answer).
  constructor(channel, page, {
    now = () => performance.now(), onEnd = () => {}, onRefused = () => {},
  } = {}) {
    this.channel = channel;
    this.page = page;
    this.now = now;
    this.onEnd = onEnd;
    this.onRefused = onRefused;
    this.frame = null;
    this.open = true;
    this.reading = Promise.resolve();  // frames are shown in the order they came
    this.lastKeyAt = 0;
    this.figures = { frames: 0, keyToScreen: [] };
    channel.addEventListener("message", (event) => {
      this.reading = this.reading.then(() => this.received(event.data));
    });
  }

  async received(data) {
    const message = await readHostMessage(data);
    if (!message || !this.open) return;
    if (message.control) {
      this.finish("left");
      return;
    }
    this.frame = message.frame;
    this.page.drawFrame(message.frame);
    this.figures.frames += 1;
    if (this.lastKeyAt) {
      this.figures.keyToScreen.push(this.now() - this.lastKeyAt);
      if (this.figures.keyToScreen.length > 4000) this.figures.keyToScreen.splice(0, 2000);
      this.lastKeyAt = 0;
    }
  }

  // A key of this page's keyboard, as its key-ring entry. A key the host would not take on
  // the screen shown here is not sent, and the player is told (the host checks again: its
  // screen may be a frame ahead).
  key(entry) {
    if (!this.open || this.channel.readyState !== "open" || !this.frame) return;
    const screen = screenKind(this.frame);
    if (!guestMay(entry, screen)) {
      if (entry !== keyDownOnly) this.onRefused(screen);
      return;
    }
    this.channel.send(keyMessage(entry));
    if (!this.lastKeyAt) this.lastKeyAt = this.now();
  }

  leave() {
    if (this.channel.readyState === "open") this.channel.send("bye");
    this.finish("gone");
  }

  // The link is gone (the channel closed or the connection failed).
  lost() {
    this.finish("left");
  }

  finish(why) {
    if (!this.open) return;
    this.open = false;
    this.channel.close();
    this.onEnd(why);
  }
}
