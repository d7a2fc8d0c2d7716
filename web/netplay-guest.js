// The guest's side of a link: the host's frames onto this page's screen, this keyboard's
// player-2 keys to the host. The guest's page runs no engine and keeps no saves.

import { guestMightSend } from "./netplay-rules.js";
import { keyMessage, readHostMessage } from "./netplay-wire.js";

export class GuestSession {
  // page: { drawFrame(frame) }; onEnd(why): "left" (the host stopped, left, or the link is
  // gone) or "gone" (this page left).
  constructor(channel, page, { now = () => performance.now(), onEnd = () => {} } = {}) {
    this.channel = channel;
    this.page = page;
    this.now = now;
    this.onEnd = onEnd;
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
    this.page.drawFrame(message.frame);
    this.figures.frames += 1;
    if (this.lastKeyAt) {
      this.figures.keyToScreen.push(this.now() - this.lastKeyAt);
      if (this.figures.keyToScreen.length > 4000) this.figures.keyToScreen.splice(0, 2000);
      this.lastKeyAt = 0;
    }
  }

  // A key of this page's keyboard, as its key-ring entry. Keys no screen of the host
  // would take are not sent.
  key(entry) {
    if (!this.open || !guestMightSend(entry) || this.channel.readyState !== "open") return;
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
