// The checks of playing over the network, with node: what the host takes from a guest, the
// rate of a person's typing, what goes over the wire, and the two texts.

import assert from "node:assert/strict";
import { test } from "node:test";

import { GuestSession } from "../../web/netplay-guest.js";
import { HostSession } from "../../web/netplay-host.js";
import { iceServersOf } from "../../web/netplay-peer.js";
import { RateLimit, guestMay, hostKeyIgnored } from "../../web/netplay-rules.js";
import { screenKind } from "../../web/netplay-screen.js";
import { joinLink, offerOfFragment, readDescriptionText, descriptionText } from
  "../../web/netplay-texts.js";
import { decodeFrame, deflate, encodeFrame, frameMessage, keyMessage, maxFrameBytes,
  readGuestMessage, readHostMessage } from "../../web/netplay-wire.js";

// A 40 x 25 frame showing `rows` from row 1, colour 1, with the edit mark at `mark` if given.
function frameOf(rows, mark = null) {
  const width = 40;
  const height = 25;
  const cells = new Uint8Array(2 * width * height);
  for (let r = 0; r < height; ++r) {
    const text = rows[r] || "";
    for (let c = 0; c < width; ++c) {
      cells[2 * (r * width + c)] = c < text.length ? text.charCodeAt(c) : 32;
      cells[2 * (r * width + c) + 1] = c < text.length ? 1 : 0x81;
    }
  }
  return {
    mode: 1, width, height, background: 7,
    mark: mark ? { shape: 1, row: mark[0], column: mark[1], glyphColor: 1, cellColor: 7, glyph: 32 }
      : { shape: 0, row: 0, column: 0, glyphColor: 0, cellColor: 0, glyph: 0 },
    cells,
  };
}

const bout = frameOf(["              KILLS  1", "-".repeat(40), "", "  HP: 300          HP: 300", "",
  "  EP: 100          EP: 100"]);
const menu = frameOf(["", "           GAME MENU", "", "1.NEW GAME"]);
const result = frameOf(["", "-------------ZARN KEVOT 2011------------", "", "ANN  IS THE WINNER!",
  "", "", "", "", "   HP : 120"]);
const entryRows = ["", "        ZARN KEVOT 2011 Competition", "", " ENTER PERSON 1 NAME:  ANN", "",
  " ENTER PERSON 2 NAME:  BOBBY BOBBINGTON", "BLOGGS", "", " ARE YOU SURE START?(Y/N): "];
const name1 = frameOf(entryRows.slice(0, 4), [4, 27]);
const name2 = frameOf(entryRows.slice(0, 7), [7, 7]);  // the name wrapped onto row 7
const start = frameOf(entryRows, [9, 28]);
const fileName = frameOf(["", " SAVE GAME.....", "", "FILE NAME:  "], [4, 13]);

test("the screen is read from the frame", () => {
  const cases = [
    [bout, { kind: "bout" }], [menu, { kind: "menu" }], [result, { kind: "menu" }],
    [name1, { kind: "line", prompt: "player1Name" }],
    [name2, { kind: "line", prompt: "player2Name" }],
    [start, { kind: "line", prompt: "start" }],
    [fileName, { kind: "line", prompt: "fileName" }],
    [frameOf(["SOMETHING"], [1, 10]), { kind: "line", prompt: "unknown" }],
    [null, { kind: "menu" }],
  ];
  for (const [frame, want] of cases) assert.deepEqual(screenKind(frame), want);
});

test("the guest sends only player 2's keys for the screen the host shows", () => {
  const ch = (c) => c.charCodeAt(0);
  const scan = (s) => s << 8;
  const S = {
    bout: { kind: "bout" }, menu: { kind: "menu" },
    p1: { kind: "line", prompt: "player1Name" }, p2: { kind: "line", prompt: "player2Name" },
    start: { kind: "line", prompt: "start" }, file: { kind: "line", prompt: "fileName" },
  };
  // entry, then the screens that take it
  const cases = [
    [ch("4"), ["bout", "menu", "p2", "start"]], [ch("0"), ["bout", "menu", "p2", "start"]],
    [ch("p"), ["bout", "p2", "start"]], [ch("P"), ["bout", "p2", "start"]],
    [ch("a"), ["p2", "start"]], [ch("x"), ["p2", "start"]], [ch("Y"), ["p2", "start"]],
    [ch(" "), ["p2", "start"]], [130, ["p2", "start"]],  // é
    [13, ["p2", "start"]], [8, ["p2", "start"]], [27, ["p2", "start"]], [9, ["p2", "start"]],
    [scan(75), ["p2", "start"]], [scan(83), ["p2", "start"]], [scan(117), ["p2", "start"]],
    [3, []],  // Ctrl+C would break the host's game at a prompt
    [1, []], [scan(0), []],  // Ctrl+A, Ctrl+Break
    [scan(72), []], [scan(59), []],  // Up, F1
    [1 << 16, []],  // a key that went down and leaves nothing
    [ch("4") | scan(5), []], [-1, []], [0x10034, []], [1.5, []], [NaN, []], ["4", []],
  ];
  for (const [entry, takers] of cases) {
    for (const [name, screen] of Object.entries(S)) {
      assert.equal(guestMay(entry, screen), takers.includes(name), `${entry} on ${name}`);
    }
  }
  // The host's own digits give way in a bout only: its menus and prompts stay its own.
  assert.equal(hostKeyIgnored(ch("6"), S.bout), true);
  assert.equal(hostKeyIgnored(ch("d"), S.bout), false);
  assert.equal(hostKeyIgnored(ch("6"), S.menu), false);
  assert.equal(hostKeyIgnored(ch("6"), S.p2), false);
});

test("the rate limit lets a person's typing through and no more", () => {
  const limit = new RateLimit(30, 30);
  let taken = 0;
  for (let i = 0; i < 100; ++i) taken += limit.take(1000) ? 1 : 0;
  assert.equal(taken, 30, "a burst");
  assert.equal(limit.take(1010), false, "a hundredth of a key back after 10 ms");
  assert.equal(limit.take(1040), true, "a key back after 34 ms");
  // A held key repeating 30 times a second for a minute passes whole.
  const held = new RateLimit(30, 30);
  let passed = 0;
  for (let t = 0; t < 60000; t += 1000 / 30) passed += held.take(t) ? 1 : 0;
  assert.equal(passed, 1800);
  // A long rest gives back no more than the burst; a clock that goes back gives nothing.
  assert.equal([...Array(40)].filter(() => held.take(10 * 60000)).length, 30);
  assert.equal(held.take(0), false);
});

test("frames cross the wire whole, and only frames the engine could make are shown", async () => {
  for (const frame of [bout, start]) {
    const message = await frameMessage(encodeFrame(frame));
    assert.ok(message.length < 400, `a 40 x 25 frame deflates to ${message.length} bytes`);
    const read = await readHostMessage(message.buffer);
    assert.deepEqual(read.frame, { ...frame, cells: frame.cells });
  }
  const good = encodeFrame(start);
  const broken = (at, value) => { const b = good.slice(); b[at] = value; return b; };
  for (const bytes of [good.slice(0, -1), broken(0, 3), broken(1, 81), broken(3, 16),
    broken(4, 3), broken(5, 26), broken(6, 0), new Uint8Array(4)]) {
    assert.equal(decodeFrame(bytes), null);
  }
  // Cells that do not deflate go raw.
  let seed = 1;
  const noise = { ...bout, cells: bout.cells.map(() => (seed = (seed * 75 + 74) % 65537) & 255) };
  const rawMessage = await frameMessage(encodeFrame(noise));
  assert.equal(rawMessage[0], 1);
  assert.deepEqual((await readHostMessage(rawMessage.buffer)).frame, noise);
  // Deflated data that would grow past a frame's size, junk and unknown types are dropped.
  const bomb = await deflate(new Uint8Array(maxFrameBytes + 1));
  for (const data of [Uint8Array.of(2, ...bomb).buffer, Uint8Array.of(2, 1, 2, 3).buffer,
    Uint8Array.of(9, ...good).buffer, new ArrayBuffer(0), "hello", 42, null]) {
    assert.equal(await readHostMessage(data), null);
  }
  assert.deepEqual(await readHostMessage("bye"), { control: "bye" });
});

test("a guest's messages are a key entry or bye, nothing else", () => {
  assert.deepEqual(readGuestMessage(keyMessage(54)), { key: 54 });
  assert.deepEqual(readGuestMessage("bye"), { control: "bye" });
  for (const data of ["54", "bye ", "{\"key\":54}", new ArrayBuffer(8), new ArrayBuffer(3),
    new Uint8Array(4), 54, undefined]) {
    assert.equal(readGuestMessage(data), null, String(data));
  }
});

class FakeChannel {
  constructor() { this.readyState = "open"; this.sent = []; this.bufferedAmount = 0; }
  addEventListener(type, fn) { this.listener = fn; }
  send(data) { this.sent.push(data); }
  close() { this.readyState = "closed"; }
  deliver(data) { this.listener({ data }); }
}

test("the host queues only the guest's allowed keys, at a person's rate", () => {
  const channel = new FakeChannel();
  const injected = [];
  let frame = bout;
  let left = 0;
  let clock = 0;
  const host = new HostSession(channel, { currentFrame: () => frame, injectKey: (e) => injected.push(e) },
    { now: () => clock, onLeft: () => { left += 1; } });
  host.connected = true;
  const key = (c) => keyMessage(c.charCodeAt(0));
  for (const data of [key("6"), key("d"), key("5"), "{}", new ArrayBuffer(9)]) channel.deliver(data);
  assert.deepEqual(injected, [54, 53]);
  assert.equal(host.ownKeyAllowed(52), false, "the host's own 4 gives way in a bout");
  assert.equal(host.ownKeyAllowed(100), true);
  frame = name2;
  channel.deliver(key("B"));
  frame = fileName;
  channel.deliver(key("B"));
  assert.deepEqual(injected, [54, 53, 66]);
  // A flood: 1000 keys in one moment pass no more than the burst left.
  clock = 10000;
  frame = bout;
  for (let i = 0; i < 1000; ++i) channel.deliver(key("4"));
  assert.equal(injected.length, 3 + 30);
  channel.deliver("bye");
  clock = 20000;
  channel.deliver("bye");
  assert.equal(left, 1);
  assert.equal(host.ownKeyAllowed(52), true, "player 2's keys are the host's again");
  channel.deliver(key("4"));
  assert.equal(injected.length, 33, "nothing is taken once the guest has gone");
});

test("the host sends a frame only when it changed", async () => {
  const channel = new FakeChannel();
  const frame = menu;
  const host = new HostSession(channel, { currentFrame: () => frame, injectKey: () => {} });
  host.begin();
  await host.pump();
  for (const f of [menu, menu, bout, bout]) { host.frameCopied(f); await host.pump(); }
  const sentFrames = [];
  for (const data of channel.sent) sentFrames.push((await readHostMessage(data.buffer)).frame);
  assert.deepEqual(sentFrames.map(screenKind), [{ kind: "menu" }, { kind: "bout" }]);
  host.stop();
  assert.deepEqual(channel.sent.slice(2), ["bye"]);
});

test("the two texts carry a description, and a wrong paste says what it is", async () => {
  const sdp = "v=0\r\no=- 1 2 IN IP4 127.0.0.1\r\ns=-\r\n" + "a=candidate:1 1 udp 1 192.0.2.2 5000 typ host\r\n".repeat(4);
  const offer = await descriptionText("offer", sdp);
  const link = joinLink("http://127.0.0.1:8000/index.html?x=1#old", offer);
  assert.ok(link.startsWith("http://127.0.0.1:8000/index.html?x=1#zk-join=zk1o."), link);
  assert.equal(offerOfFragment(new URL(link).hash), offer);
  assert.equal(offerOfFragment("#other"), null);
  assert.deepEqual(await readDescriptionText("offer", offer), { sdp });
  const answer = await descriptionText("answer", sdp);
  // A chat may break the text into lines.
  assert.deepEqual(await readDescriptionText("answer", answer.replace(/(.{20})/g, "$1\n ")), { sdp });
  const errors = [
    ["answer", link, /link this page made/], ["answer", offer, /link this page made/],
    ["offer", answer, /answer text/], ["answer", "hello", /not an answer/],
    ["answer", answer.slice(0, -10), /cut short/], ["answer", answer.slice(0, 5) + "!!", /cut short/],
    ["answer", "zk1a." + btoa("v=0 plain"), /cut short/],
  ];
  for (const [type, text, reason] of errors) {
    assert.match((await readDescriptionText(type, text)).error, reason, text);
  }
});

test("the STUN and TURN setting", () => {
  assert.deepEqual(iceServersOf(""), { servers: [] });
  assert.deepEqual(iceServersOf(" stun:a.example:3478\n turns:b.example:443 ", "u", "p"), {
    servers: [{ urls: "stun:a.example:3478" },
      { urls: "turns:b.example:443", username: "u", credential: "p" }],
  });
  assert.match(iceServersOf("turn:b.example:3478").error, /user name and password/);
  assert.match(iceServersOf("stun:a.example http://c.example").error, /^http:\/\/c\.example: /);
});

test("the guest's page sends what the screen it shows takes, and says why not", async () => {
  const channel = new FakeChannel();
  const drawn = [];
  const refused = [];
  const guest = new GuestSession(channel, { drawFrame: (f) => drawn.push(f) },
    { onRefused: (screen) => refused.push(screen.prompt || screen.kind) });
  const show = async (frame) => {
    channel.deliver((await frameMessage(encodeFrame(frame))).buffer);
    await guest.reading;
  };
  const keys = () => channel.sent.map((data) => new DataView(data).getInt32(0, true));
  guest.key(52);  // nothing shown yet
  await show(name1);
  guest.key(65);
  await show(name2);
  guest.key(65);
  guest.key(1 << 16);  // Shift alone: nothing sent, nothing to say
  guest.key(3);
  await show(bout);
  guest.key(52);
  guest.key(115);
  assert.deepEqual(keys(), [65, 52]);
  assert.deepEqual(refused, ["player1Name", "player2Name", "bout"]);
  assert.equal(drawn.length, 3);
  channel.deliver(Uint8Array.of(9, 9).buffer);  // junk from the host is not drawn
  await guest.reading;
  assert.equal(drawn.length, 3);
});
