// The checks of playing over the network, with node: what the host takes from a guest, the
// rate of a person's typing, what goes over the wire, and the two texts.

import assert from "node:assert/strict";
import { test } from "node:test";

import { frameOf } from "./frames.js";
import { fromSite } from "./site.js";

// The modules read the tables the build made (the key ring's layout, the frame's limits, the
// screens' texts), so they come from the site's mirror.
const { GuestSession } = await fromSite("netplay-guest.js");
const { HostSession, lostAfterMs, ownKeyAllowed } = await fromSite("netplay-host.js");
const { iceServersOf } = await fromSite("netplay-peer.js");
const { brokersOf, codeOfFragment, isLocalAddress, newRoomCode, readRoomCode, roomLink,
  roomSecrets } = await fromSite("netplay-room.js");
const { RateLimit, guestMay, hostKeyIgnored } = await fromSite("netplay-rules.js");
const { screenKind } = await fromSite("screen-reader.js");
const { joinLink, offerOfFragment, readDescriptionText, descriptionText } =
  await fromSite("netplay-texts.js");
const { FrameFeed, FrameReader, decodeFrame, deflate, encodeFrame, frameMessage, keyMessage,
  maxFrameBytes, readGuestMessage, readHostMessage } = await fromSite("netplay-wire.js");

const seat = await fromSite("netplay-seat.js");
const { personLabel, playerTwoName } = await fromSite("netplay-names.js");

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
const pause = frameOf(["", "1.CONTINUE", "", "2.NEW GAME", "", "7.EXIT GAME"]);

test("the screen is read from the frame", () => {
  const cases = [
    [bout, { kind: "bout" }], [menu, { kind: "menu", menu: "other" }],
    [result, { kind: "menu", menu: "result" }], [pause, { kind: "menu", menu: "pause" }],
    [name1, { kind: "line", prompt: "player1Name" }],
    [name2, { kind: "line", prompt: "player2Name" }],
    [start, { kind: "line", prompt: "start" }],
    [fileName, { kind: "line", prompt: "fileName" }],
    [frameOf(["SOMETHING"], [1, 10]), { kind: "line", prompt: "unknown" }],
    [null, { kind: "menu", menu: "other" }],
  ];
  for (const [frame, want] of cases) assert.deepEqual(screenKind(frame), want);
});

test("the host's list names player 2 by the name its own game shows, cut short", () => {
  // Row 6 holds the prompt and the first 17 letters, the screen wrapping the rest onto row 7.
  const entry = (name2) => frameOf(["", "        ZARN KEVOT 2011 Competition",
    "", " ENTER PERSON 1 NAME:  ANN", "", ` ENTER PERSON 2 NAME:  ${name2.slice(0, 17)}`,
    name2.slice(17), "", " ARE YOU SURE START?(Y/N): "], [9, 28]);
  const cases = [
    [entry("BOB"), "BOB"],
    [entry("ABCDEFGHIJKLMNOPQRSTU"), "ABCDEFGHIJKLMNOP\u2026"],  // wrapped, and cut short
    [entry("\x81BER"), "\u00fcBER"],  // code page 437, not Latin-1
    [entry(""), null],  // an empty name is no name to show
    [name2, null],  // not yet at the start question: a name in the making
    [bout, null], [menu, null], [null, null],
  ];
  for (const [frame, want] of cases) assert.equal(playerTwoName(frame), want);
  assert.equal(personLabel({ id: "abcdef", role: "player" }, "BOB"), "Player 2: BOB");
  assert.equal(personLabel({ id: "abcdef", role: "player" }, null), "Player 2 (abcd)");
  assert.equal(personLabel({ id: "abcdef", role: "watcher" }, "BOB"), "Watching (abcd)");
});

test("the guest sends only player 2's keys for the screen the host shows", () => {
  const ch = (c) => c.charCodeAt(0);
  const scan = (s) => s << 8;
  const S = {
    bout: { kind: "bout" }, menu: { kind: "menu", menu: "other" },
    pause: { kind: "menu", menu: "pause" }, result: { kind: "menu", menu: "result" },
    p1: { kind: "line", prompt: "player1Name" }, p2: { kind: "line", prompt: "player2Name" },
    start: { kind: "line", prompt: "start" }, file: { kind: "line", prompt: "fileName" },
  };
  // entry, then the screens that take it
  // The menus, the result screen and the start question are the host's; of the pause menu
  // only 1.CONTINUE is the guest's.
  const cases = [
    [ch("1"), ["bout", "pause", "p2"]], [ch("2"), ["bout", "p2"]], [ch("4"), ["bout", "p2"]],
    [ch("0"), ["bout", "p2"]], [ch("7"), ["bout", "p2"]],
    [ch("p"), ["bout", "p2"]], [ch("P"), ["bout", "p2"]],
    [ch("a"), ["p2"]], [ch("x"), ["p2"]], [ch("Y"), ["p2"]], [ch(" "), ["p2"]], [130, ["p2"]],
    [13, ["p2"]], [8, ["p2"]], [27, ["p2"]], [9, ["p2"]],
    [scan(75), ["p2"]], [scan(83), ["p2"]], [scan(117), ["p2"]],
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

const reading = (reader) => (message) => reader.read(readHostMessage(message.buffer).frameBytes);

test("frames cross the wire whole on joining, then as differences", async () => {
  const feed = new FrameFeed();
  const read = reading(new FrameReader());
  let has = 0;
  const types = [];
  for (const frame of [menu, name1, name2, start, bout, bout]) {
    if (!feed.push(frame)) continue;  // the same frame again is not sent
    const message = await feed.messageFor(has);
    has = feed.number;
    types.push(message[0]);
    assert.deepEqual((await read(message)).frame, frame);
  }
  assert.deepEqual(types, [2, 3, 3, 3, 3]);
  // One cell changed costs a few bytes; a peer that has nothing gets the frame whole.
  const moved = { ...bout, cells: bout.cells.slice() };
  moved.cells[2 * 100] = 64;
  feed.push(moved);
  const difference = await feed.messageFor(has);
  assert.ok(difference.length < 20, `a one-cell difference is ${difference.length} bytes`);
  assert.equal((await feed.messageFor(0))[0], 2);
  // A reader that missed a frame asks for a whole one, and the whole one mends it.
  feed.push(menu);
  const fresh = reading(new FrameReader());
  await fresh(await feed.messageFor(0));
  feed.push(bout);
  feed.push(name1);
  assert.deepEqual(await fresh(await feed.messageFor(feed.number - 1)), { again: true });
  assert.deepEqual((await fresh(await feed.messageFor(0))).frame, name1);
});

test("only frames the engine could make are shown", async () => {
  const good = encodeFrame(start);
  const broken = (at, value) => { const b = good.slice(); b[at] = value; return b; };
  for (const bytes of [good.slice(0, -1), broken(0, 3), broken(1, 81), broken(3, 16),
    broken(4, 3), broken(5, 26), broken(6, 0), new Uint8Array(4)]) {
    assert.equal(decodeFrame(bytes), null);
  }
  // Cells that do not deflate go raw.
  let seed = 1;
  const noise = { ...bout, cells: bout.cells.map(() => (seed = (seed * 75 + 74) % 65537) & 255) };
  const rawMessage = await frameMessage(encodeFrame(noise), 1);
  assert.equal(rawMessage[0], 1);
  assert.deepEqual((await reading(new FrameReader())(rawMessage)).frame, noise);
  // Deflated data that would grow past a frame's size, junk, unknown types, and differences
  // that do not fit the frame held are not shown.
  const reader = new FrameReader();
  await reader.read(await frameMessage(good, 7));
  const number = [8, 0, 0, 0];
  const bomb = await deflate(new Uint8Array(maxFrameBytes + 1));
  const short = await deflate(new Uint8Array(10));
  const cutRun = await deflate(Uint8Array.of(5, 0));  // a run without its length
  const longRuns = await deflate(new Uint8Array(40).fill(255).map((b, i) => (i % 2 ? b : 0)));
  const cases = [
    [[2, ...number, ...bomb], null], [[2, ...number, 1, 2, 3], null], [[9, ...number, ...good], null],
    [[3, ...number, ...short], { again: true }], [[3, ...number, ...bomb], { again: true }],
    [[3, 9, 0, 0, 0, ...short], { again: true }], [[3, ...number, ...cutRun], { again: true }],
    [[3, ...number, ...longRuns], { again: true }],
  ];
  for (const [bytes, want] of cases) assert.deepEqual(await reader.read(Uint8Array.from(bytes)), want);
  for (const data of [new ArrayBuffer(0), new ArrayBuffer(4), new ArrayBuffer(maxFrameBytes + 100),
    "hello", "again", 42, null]) {
    assert.equal(readHostMessage(data), null);
  }
  for (const word of ["bye", "ping", "role:player", "role:watcher"]) {
    assert.deepEqual(readHostMessage(word), { control: word });
  }
});

test("a peer's messages are a key entry or a known word, nothing else", () => {
  assert.deepEqual(readGuestMessage(keyMessage(54)), { key: 54 });
  for (const word of ["bye", "hello", "again", "ping"]) {
    assert.deepEqual(readGuestMessage(word), { control: word });
  }
  for (const data of ["54", "bye ", "role:player", "{\"key\":54}", new ArrayBuffer(8),
    new ArrayBuffer(3), new Uint8Array(4), 54, undefined]) {
    assert.equal(readGuestMessage(data), null, String(data));
  }
});

class FakeChannel {
  constructor() { this.readyState = "open"; this.sent = []; this.bufferedAmount = 0; }
  addEventListener(type, fn) { this.listener = fn; }
  send(data) { this.sent.push(data); }
  close() { this.readyState = "closed"; }
  deliver(data) { this.listener({ data }); }
  words() { return this.sent.filter((data) => typeof data === "string"); }
  frames() { return this.sent.filter((data) => typeof data !== "string"); }
}

// The engine's layout, as the build wrote it: a guest's key carries the guest's seat.
const { keyRingLayout } = await fromSite("tables.js");
const guestTag = keyRingLayout.guestSeat << keyRingLayout.seatShift;

// A host with one peer on a fake channel; the peer plays player 2 unless `role` says.
function hostWith({ role = "player", layout = keyRingLayout, frame = bout } = {}) {
  const channel = new FakeChannel();
  const injected = [];
  const left = [];
  const fixture = { channel, injected, left, clock: 0, frame, feed: new FrameFeed() };
  fixture.host = new HostSession(channel, fixture.feed, {
    currentFrame: () => fixture.frame, injectKey: (e) => injected.push(e),
  }, {
    now: () => fixture.clock,
    judge: (entry) => seat.guestRingEntry(entry, screenKind(fixture.frame), layout),
    onHello: () => role, onLeft: (why) => left.push(why),
  });
  channel.deliver("hello");
  return fixture;
}

const key = (c) => keyMessage(c.charCodeAt(0));

test("the host takes a player's keys at a person's rate, tagged as the guest's", () => {
  const fixture = hostWith();
  const { channel, injected, host } = fixture;
  assert.deepEqual(channel.words(), ["role:player"]);
  for (const data of [key("6"), key("d"), keyMessage(1 << 16), keyMessage(-1), "{}",
    new ArrayBuffer(9)]) {
    channel.deliver(data);
  }
  assert.deepEqual(injected, [54 | guestTag, 100 | guestTag], "the engine judges each key");
  assert.equal(host.figures.dropped, 4);
  // A flood: 1000 keys in one moment pass no more than the burst left.
  fixture.clock = 10000;
  for (let i = 0; i < 1000; ++i) channel.deliver(key("4"));
  assert.equal(injected.length, 2 + 30);
  // The host's own digits give way in a bout only: its menus and prompts stay its own.
  assert.equal(ownKeyAllowed(52, bout), false);
  assert.equal(ownKeyAllowed(100, bout), true);
  assert.equal(ownKeyAllowed(52, menu), true);
});

test("a burst sent ahead at player 2's name goes into the ring as the guest's", () => {
  const { channel, injected } = hostWith({ frame: name2 });
  const burst = [..."BOB"].map((c) => c.charCodeAt(0)).concat([13, 89, 13, 100, 115, 120]);
  for (const entry of burst) channel.deliver(keyMessage(entry));
  // Every key carries the guest's seat, so the engine drops those its screens do not give
  // the guest: after Enter, "Y" at the start question and player 1's keys in the bout.
  assert.deepEqual(injected, burst.map((entry) => entry | guestTag));
  // Where the engine has no seats, the host judges on its own screen: the menus are its own.
  const old = hostWith({ layout: {}, frame: menu });
  for (const entry of [49, 50, 52]) old.channel.deliver(keyMessage(entry));
  old.frame = pause;
  for (const entry of [49, 50, 55]) old.channel.deliver(keyMessage(entry));
  assert.deepEqual(old.injected, [49]);
});

test("a watcher gets the frames a player does, and its keys go nowhere", async () => {
  const player = hostWith();
  const watcher = hostWith({ role: "watcher" });
  watcher.feed = player.feed;
  watcher.host.feed = player.feed;
  assert.deepEqual(watcher.channel.words(), ["role:watcher"]);
  for (const frame of [menu, name1, bout]) {
    player.feed.push(frame);
    await Promise.all([player.host.frameCopied(), watcher.host.frameCopied()]);
  }
  watcher.channel.deliver(key("4"));
  watcher.channel.deliver(key("p"));
  assert.deepEqual(watcher.injected, []);
  // The same messages: a watcher costs the host what a guest costs.
  assert.equal(player.channel.frames().length, 3);
  player.channel.frames().forEach((data, i) => assert.equal(watcher.channel.frames()[i], data));
  // A peer that asks again gets the frame whole.
  watcher.channel.deliver("again");
  await watcher.host.pump();
  assert.equal(watcher.channel.frames().at(-1)[0], 2);
});

test("the heartbeat: a silent peer is let go within 5 s, a talking one is kept", () => {
  const f = hostWith();
  const { channel, host, left } = f;
  for (f.clock = 0; f.clock <= 3500; f.clock += 250) host.tick();
  assert.equal(channel.words().filter((w) => w === "ping").length, 3,
    "a ping a second while nothing else is said");
  f.clock = 3500;
  channel.deliver("ping");
  for (; f.clock <= 7500; f.clock += 250) host.tick();
  assert.deepEqual(left, []);
  f.clock = 7750;
  host.tick();
  assert.deepEqual(left, ["lost"], "4.25 s after the last word");
  assert.ok(lostAfterMs + 250 < 5000);
  assert.equal(channel.readyState, "closed");
  // A peer that says bye is gone at once, once.
  const other = hostWith();
  other.channel.deliver("bye");
  other.channel.deliver("bye");
  assert.deepEqual(other.left, ["bye"]);
});

test("player 2 waits a minute for a guest whose link went, and the next to come takes it", () => {
  const seats = new seat.PlayerSeat();
  assert.equal(seats.take("a"), "player");
  assert.equal(seats.take("w"), "watcher");
  assert.equal(seats.left("w", "lost", 0), null, "a watcher going changes nothing");
  assert.equal(seats.left("a", "lost", 1000), "kept");
  assert.ok(seats.guestHolds);
  assert.equal(seats.expired(60999), false);
  assert.equal(seats.take("b"), "player", "the same code brings player 2 back");
  assert.equal(seats.expired(70000), false);
  assert.equal(seats.left("b", "lost", 80000), "kept");
  assert.equal(seats.expired(140000), true);
  assert.equal(seats.expired(140001), false, "once");
  assert.equal(seats.guestHolds, false);
  assert.equal(seats.take("c"), "player");
  assert.equal(seats.left("c", "bye", 0), "freed", "one who leaves is not waited for");
  seats.toKeyboard();
  assert.equal(seats.take("d"), "watcher", "the host gave player 2 to its keyboard");
  assert.equal(seats.guestHolds, false);
});

test("a player back in the seat kept for it is told so, and only such a player", async () => {
  const places = [["back", ["role:player", "back"]], ["player", ["role:player"]],
    ["watcher", ["role:watcher"]]];
  for (const [place, words] of places) {
    const { channel, host } = hostWith({ role: place });
    assert.deepEqual(channel.words(), words, place);
    assert.equal(host.role, place === "watcher" ? "watcher" : "player");
  }
  // The guest's page hears it once it plays player 2; a watcher's does not.
  for (const [role, heard] of [["player", 1], ["watcher", 0]]) {
    const channel = new FakeChannel();
    let backs = 0;
    const guest = new GuestSession(channel, { drawFrame: () => {} }, { onBack: () => ++backs });
    for (const word of ["back", `role:${role}`, "back"]) channel.deliver(word);
    await guest.reading;
    assert.equal(backs, heard, role);
  }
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
  const roles = [];
  const ends = [];
  let clock = 0;
  const guest = new GuestSession(channel, { drawFrame: (f) => drawn.push(f) }, {
    now: () => clock, onRole: (role) => roles.push(role), onEnd: (why) => ends.push(why),
    onRefused: (screen) => refused.push(screen.prompt || screen.menu || screen.kind),
  });
  assert.deepEqual(channel.words(), ["hello"]);
  const feed = new FrameFeed();
  let has = 0;
  const show = async (frame) => {
    feed.push(frame);
    channel.deliver((await feed.messageFor(has)).buffer);
    has = feed.number;
    await guest.reading;
  };
  const keys = () => channel.frames().map((data) => new DataView(data).getInt32(0, true));
  await show(menu);
  guest.key(52);  // no role yet
  channel.deliver("role:player");
  await guest.reading;
  assert.deepEqual(roles, ["player"]);
  guest.key(52);
  await show(name1);
  guest.key(65);
  await show(name2);
  guest.key(65);
  guest.key(1 << 16);  // Shift alone: nothing sent, nothing to say
  guest.key(3);
  await show(bout);
  guest.key(52);
  guest.key(115);
  await show(pause);
  guest.key(50);
  guest.key(49);
  assert.deepEqual(keys(), [65, 52, 49]);
  assert.deepEqual(refused, ["watcher", "other", "player1Name", "player2Name", "bout", "pause"]);
  assert.equal(drawn.length, 5);
  channel.deliver(Uint8Array.of(9, 9, 9, 9, 9, 9).buffer);  // junk from the host is not drawn
  await guest.reading;
  assert.equal(drawn.length, 5);
  // A difference that does not fit asks for the whole frame, once.
  feed.push(menu);
  feed.push(bout);
  for (let i = 0; i < 2; ++i) channel.deliver((await feed.messageFor(feed.number - 1)).buffer);
  await guest.reading;
  assert.equal(channel.words().filter((w) => w === "again").length, 1);
  // Silence: the link is let go within 5 s, with pings said meanwhile.
  for (clock = 0; clock <= 5000; clock += 250) guest.tick();
  assert.deepEqual(ends, ["lost"]);
  assert.ok(channel.words().includes("ping"));
});

test("a watcher's page sends no key", async () => {
  const channel = new FakeChannel();
  const refused = [];
  const guest = new GuestSession(channel, { drawFrame: () => {} },
    { onRefused: (screen) => refused.push(screen.kind) });
  channel.deliver("role:watcher");
  channel.deliver((await frameMessage(encodeFrame(bout), 1)).buffer);
  await guest.reading;
  for (const entry of [52, 54, 112]) guest.key(entry);
  assert.deepEqual(channel.frames(), []);
  assert.deepEqual(refused, ["watcher", "watcher", "watcher"]);
});

test("the room code: read leniently, in a link's fragment only, and never given to the brokers", async () => {
  const code = newRoomCode((n) => Uint8Array.from({ length: n }, (_, i) => i * 37));
  assert.match(code, /^[0-9A-HJKMNP-TV-Z]{8}$/);
  assert.equal(readRoomCode(` ${code.slice(0, 4).toLowerCase()}-${code.slice(4)} `), code);
  assert.equal(readRoomCode("0000-1111"), "00001111");
  assert.equal(readRoomCode("OOOO-IIII"), "00001111", "O for 0, I for 1");
  for (const typed of ["", "1234567", "123456789", "1234-567U", "1234+5678"]) {
    assert.equal(readRoomCode(typed), null, typed);
  }
  const link = roomLink("https://play.example/zk/index.html?x=1#old", code);
  assert.equal(link, `https://play.example/zk/index.html?x=1#zk-room=${code.slice(0, 4)}-${code.slice(4)}`);
  assert.equal(codeOfFragment(new URL(link).hash), code);
  assert.equal(codeOfFragment("#zk-room=ABC-DEF!"), null);
  assert.equal(codeOfFragment("#other"), null);
  const secrets = await roomSecrets(code);
  assert.deepEqual(await roomSecrets(code), secrets, "both pages derive the same");
  assert.notDeepEqual(await roomSecrets("00001111"), secrets);
  assert.match(secrets.roomId, /^[0-9a-f]{32}$/);
  assert.match(secrets.password, /^[0-9a-f]{64}$/);
  assert.ok(!secrets.roomId.includes(code.toLowerCase()));
});

test("the brokers' setting and the addresses a friend cannot open", () => {
  assert.deepEqual(brokersOf(""), { urls: undefined });
  assert.deepEqual(brokersOf(" ws://127.0.0.1:1883/mqtt\n wss://b.example/mqtt "),
    { urls: ["ws://127.0.0.1:1883/mqtt", "wss://b.example/mqtt"] });
  for (const bad of ["https://b.example", "b.example:8084", "ws//x"]) {
    assert.match(brokersOf(bad).error, /a broker is written/, bad);
  }
  const local = ["127.0.0.1", "localhost", "[::1]", "10.1.2.3", "172.16.0.1", "172.31.9.9",
    "192.168.1.20", "169.254.3.4", "game.local", "fd00::1", "fe80::1", "100.64.0.1", ""];
  const open = ["play.example", "172.32.0.1", "192.0.2.7", "8.8.8.8", "[2001:db8::1]"];
  for (const name of local) assert.equal(isLocalAddress(name), true, name);
  for (const name of open) assert.equal(isLocalAddress(name), false, name);
});
