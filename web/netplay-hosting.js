// The host's page: a room code (or, with no signalling network, the two texts), the peers
// that come (the first plays player 2, later ones watch), player 2's seat kept for a guest
// whose link went, and the end of it all.
import { currentFrame, engineEnded, holdSeat, onFrame, onKey, sendKey } from "./hooks.js";
import { HostSession, ownKeyAllowed } from "./netplay-host.js";
import { personLabel, playerTwoName } from "./netplay-names.js";
import {
  button, copyButton, delayNote, element, readSettings, say, turnHint, ui,
} from "./netplay-panel.js";
import { acceptAnswer, openAsHost, watchLink } from "./netplay-peer.js";
import {
  anyBrokerAnswers, defaultBrokers, isLocalAddress, joinCodeRoom, newRoomCode, readRoomCode,
  roomKey, roomLink, shownCode,
} from "./netplay-room.js";
import { screenKind } from "./screen-reader.js";
import { PlayerSeat, guestRingEntry } from "./netplay-seat.js";
import { descriptionText, joinLink, readDescriptionText } from "./netplay-texts.js";
import { FrameFeed } from "./netplay-wire.js";

const tickMs = 250;
const connectLimitMs = 20000;
const pauseKey = 112;  // "p", pressed for the host: the bout waits for its player 2
const maxPeers = 9;  // player 2 and eight watchers: each costs the host a guest's upload

export const hosting = {
  room: null,       // the library's room, while a code is open
  texts: null,      // { connection, channel } while the texts are used
  feed: new FrameFeed(),
  peers: new Map(), // id -> { id, session, role }
  seat: new PlayerSeat(),
  playerName: null,  // player 2's name, once the host's game has shown it typed
  timer: null,
  times: {},
  link: "",
};

function localWarning() {
  if (!isLocalAddress(location.hostname)) return "";
  return `This page comes from ${location.host || "a file"}, an address the other player's ` +
    "browser cannot open from far away. Put the site on a static host over https (the " +
    "README's \u201cPlay in a browser\u201d says how) and play from there; here it works on " +
    "this machine or this network only.";
}

export function hostParts() {
  ui.host = button("far-host", "Play with someone far away", startRoom);
  ui.about = element("p", { className: "far-hint", textContent: "This page runs the game and " +
    "gives you a short code and a link to send; the other player's page shows the game and " +
    "plays player 2, and more can watch. Saved games stay on this page." });
  ui.warning = element("p", { id: "far-warning", className: "far-hint", textContent:
    localWarning(), hidden: !localWarning() });
  ui.code = element("p", { id: "far-code" });
  ui.link = element("input", { id: "far-link", readOnly: true });
  ui.link.addEventListener("focus", () => ui.link.select());
  ui.answer = element("input", { id: "far-answer", placeholder: "the guest's answer text" });
  ui.answer.addEventListener("keydown", (event) => {
    if (event.key === "Enter") connectTexts();
  });
  ui.answering = element("div", { id: "far-answering", hidden: true },
    element("p", { textContent: "Then paste the answer text their page gives you:" }),
    ui.answer, button("far-connect", "Connect", connectTexts));
  ui.byTexts = button("far-texts", "Connect by texts instead", textsInstead);
  ui.send = element("p", { id: "far-send", textContent: "" });
  ui.offering = element("div", { id: "far-offering", hidden: true }, ui.code, ui.send, ui.link,
    copyButton("far-copy-link", ui.link), ui.byTexts, ui.answering);
  ui.typed = element("input", { id: "far-typed", placeholder: "a room code", autocomplete: "off" });
  ui.typed.addEventListener("keydown", (event) => {
    if (event.key === "Enter") joinTyped();
  });
  ui.joinTyped = element("p", {}, "Or join someone's game: ", ui.typed,
    button("far-join", "Join", joinTyped));
  ui.people = element("ul", { id: "far-people" });
  ui.mine = button("far-mine", "Give player 2 to this keyboard", giveSeatBack);
  ui.mine.hidden = true;
  ui.stop = button("far-stop", "Stop playing together", stopHosting);
  ui.stop.hidden = true;
  return [ui.warning, ui.host, ui.about, ui.joinTyped, ui.offering, ui.people, ui.mine,
    ui.stop];
}

// A code typed here: the page starts again as that room's guest (the fragment holds it).
function joinTyped() {
  const code = readRoomCode(ui.typed.value);
  if (code === null) {
    say("A room code is eight letters and digits, as the host's page shows it.");
    return;
  }
  location.hash = roomKey + shownCode(code);
}

function textsInstead() {
  const settings = readSettings();
  if (!settings) return;
  closeAll();
  startTexts(settings, "The two pages connect by two texts: the host's link and the other " +
    "player's answer.");
}

function showOffering(sendText, link, code) {
  ui.host.hidden = true;
  ui.about.hidden = true;
  ui.joinTyped.hidden = true;
  ui.byTexts.hidden = !code;
  ui.code.textContent = code ? `Room code: ${shownCode(code)}` : "";
  ui.code.hidden = !code;
  ui.send.textContent = sendText;
  ui.link.value = link;
  hosting.link = link;
  ui.offering.hidden = false;
  ui.stop.hidden = false;
}

function pageBase() {
  const base = new URL(location.href);
  base.hash = "";
  return base.href;
}

async function startRoom() {
  const settings = readSettings();
  if (!settings) return;
  stopHosting();
  hosting.times = { start: performance.now() };
  ui.host.hidden = true;
  ui.about.hidden = true;
  ui.joinTyped.hidden = true;
  say("Reaching the signalling network\u2026");
  const brokers = settings.brokers || await defaultBrokers();
  if (!brokers || !await anyBrokerAnswers(brokers)) {
    startTexts(settings, "No signalling network could be reached from here, so the room " +
      "code cannot work: the two pages connect by two texts instead, the host's link and " +
      "the other player's answer.");
    return;
  }
  const code = newRoomCode();
  try {
    hosting.room = await joinCodeRoom(code, { ...settings, onPeer, onPeerGone,
      onNoRoute: () => say(turnHint) });
  } catch (error) {
    say(`This browser could not open a room (${error.message || error}).`);
    showIdle();
    return;
  }
  showOffering("Send this link to the other player through any chat, or tell them the " +
    "code to type on this game's page; more people can open it to watch:",
    roomLink(pageBase(), code), code);
  hosting.times.link = performance.now();
  say("Waiting for the other player\u2026");
  startTicking();
}

// ---- the peers ----

function onPeer(id, channel) {
  const begin = () => {
    if (hosting.peers.has(id)) return;
    if (hosting.peers.size >= maxPeers) {
      channel.close();
      return;
    }
    const peer = { id, role: "pending", session: null };
    peer.session = new HostSession(channel, hosting.feed, { currentFrame, injectKey: sendKey }, {
      judge: (entry) => guestRingEntry(entry, screenKind(currentFrame())),
      onHello: () => seated(peer),
      onLeft: (why) => peerLeft(peer, why),
    });
    hosting.peers.set(id, peer);
  };
  if (channel.readyState === "open") begin();
  else channel.addEventListener("open", begin);
}

function onPeerGone(id) {
  const peer = hosting.peers.get(id);
  if (peer) peer.session.end("lost");
}

// The place of a peer that says hello: player 2 if it is free, "back" if it was kept for one
// whose link went (the same code brings them back), else a watcher.
function seated(peer) {
  const back = hosting.seat.kept;
  peer.role = hosting.seat.take(peer.id);
  if (peer.role === "player") {
    holdSeat(2, "guest");
    hosting.times.connected = hosting.times.connected || performance.now();
    ui.mine.hidden = true;
    say(back ? "The other player is back and plays player 2 again; the match goes on " +
      "where it stands." : "The other player is connected and plays player 2; the digits " +
      `of this keyboard no longer move player 2 in a bout. ${delayNote}`);
  }
  showPeople();
  return back && peer.role === "player" ? "back" : peer.role;
}

function peerLeft(peer, why) {
  hosting.peers.delete(peer.id);
  showPeople();
  if (engineEnded()) return;
  const seat = hosting.seat.left(peer.id, why, performance.now());
  if (seat === "kept") seatKept();
  else if (seat === "freed") seatFreed("The other player has left; player 2's keys are on " +
    "this keyboard again. The match goes on.");
}

// A guest whose link went: the bout pauses and player 2 waits for them.
function seatKept() {
  hosting.times.lost = performance.now();
  if (screenKind(currentFrame()).kind === "bout") sendKey(pauseKey);
  ui.mine.hidden = false;
  say("The other player's link is gone: the bout is paused. The same code brings them back " +
    "as player 2 within a minute; or give player 2 to this keyboard.");
}

function seatFreed(text) {
  holdSeat(2, null);
  ui.mine.hidden = true;
  say(text);
}

function giveSeatBack() {
  hosting.seat.toKeyboard();
  seatFreed("Player 2's keys are on this keyboard again; whoever comes now watches.");
}

function showPeople() {
  const rows = [...hosting.peers.values()].filter((peer) => peer.role !== "pending")
    .map((peer) => element("li", { textContent: personLabel(peer, hosting.playerName) }));
  ui.people.replaceChildren(...rows);
}

function readPlayerName(frame) {
  const name = playerTwoName(frame);
  if (name === null || name === hosting.playerName) return;
  hosting.playerName = name;
  showPeople();
}

// ---- the heartbeat and the end ----

function startTicking() {
  clearInterval(hosting.timer);
  hosting.timer = setInterval(() => {
    if (engineEnded()) {
      gameEnded();
      return;
    }
    for (const peer of [...hosting.peers.values()]) peer.session.tick();
    if (hosting.seat.expired(performance.now())) {
      seatFreed("The other player did not come back within a minute; player 2's keys are " +
        "on this keyboard again.");
    }
  }, tickMs);
}

// The host's game ended: the peers are told, and the panel says so (never "connected").
function gameEnded() {
  const anyone = hosting.peers.size > 0 || hosting.seat.guestHolds;
  closeAll();
  ui.people.replaceChildren();
  ui.host.hidden = true;
  ui.about.hidden = true;
  say(anyone ? "The game has ended; the other players were told." : "The game has ended.");
}

function closeAll() {
  clearInterval(hosting.timer);
  for (const peer of [...hosting.peers.values()]) peer.session.stop();
  hosting.peers.clear();
  if (hosting.room) hosting.room.leave();
  hosting.room = null;
  if (hosting.texts) hosting.texts.connection.close();
  hosting.texts = null;
  hosting.seat = new PlayerSeat();
  holdSeat(2, null);
  ui.offering.hidden = true;
  ui.answering.hidden = true;
  ui.stop.hidden = true;
  ui.mine.hidden = true;
}

function stopHosting() {
  const anyone = hosting.seat.guestHolds || hosting.peers.size > 0;
  closeAll();
  showPeople();
  showIdle();
  say(anyone ? "You have stopped playing together; player 2's keys are on this keyboard " +
    "again. The match goes on." : "");
}

function showIdle() {
  ui.host.hidden = engineEnded();
  ui.about.hidden = engineEnded();
  ui.joinTyped.hidden = engineEnded();
}

// ---- the two texts, with no signalling network ----

async function startTexts(settings, why) {
  try {
    const { connection, channel, offer } = await openAsHost(settings.iceServers);
    hosting.texts = { connection, channel };
    onPeer("link", channel);
    watchLink(connection, channel, () => onPeerGone("link"));
    showOffering("Send this link to the other player through any chat:",
      joinLink(pageBase(), await descriptionText("offer", offer)), null);
    ui.answer.value = "";
    ui.answering.hidden = false;
    hosting.times.link = performance.now();
    channel.addEventListener("open", () => { ui.offering.hidden = true; });
    say(why);
    startTicking();
  } catch (error) {
    say(`This browser could not make the link (${error.message || error}).`);
    showIdle();
  }
}

async function connectTexts() {
  if (!hosting.texts) return;
  const read = await readDescriptionText("answer", ui.answer.value);
  if (read.error) {
    say(read.error);
    return;
  }
  hosting.times.answer = performance.now();
  say("Connecting\u2026");
  try {
    await acceptAnswer(hosting.texts.connection, read.sdp);
  } catch (error) {
    say("That answer is for another link; make a new link and send it again.");
    return;
  }
  const waiting = hosting.texts;
  setTimeout(() => {
    if (hosting.texts === waiting && !hosting.seat.guestHolds) {
      say(turnHint);
    }
  }, connectLimitMs);
}

export function startHost() {
  onFrame((frame) => {
    if (!hosting.feed.push(frame)) return;
    readPlayerName(frame);
    for (const peer of hosting.peers.values()) peer.session.frameCopied();
  });
  onKey((entry) => !hosting.seat.guestHolds || ownKeyAllowed(entry, currentFrame()));
  window.addEventListener("pagehide", closeAll);
}
