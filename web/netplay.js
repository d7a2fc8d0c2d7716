// Playing with someone far away: the sidebar's panel for it. This page becomes the host (its
// engine runs the game, player 1's keys from this keyboard) or, opened from a host's link,
// the guest (no engine: the host's frames are shown here and this keyboard's player-2 keys
// go to the host). The two pages meet through two texts passed through any chat.
import { addPanel, holdEngine, onFrame, onKey, sendKey, showFrame } from "./hooks.js";
import { GuestSession } from "./netplay-guest.js";
import { HostSession } from "./netplay-host.js";
import { acceptAnswer, iceServersOf, openAsGuest, openAsHost, watchLink } from "./netplay-peer.js";
import { descriptionText, joinLink, offerOfFragment, readDescriptionText } from
  "./netplay-texts.js";

const serversKey = "zk-netplay-servers";
const connectLimitMs = 20000;

const internetHint = "On one network or one machine no server is needed. Over the internet, " +
  "fill in a STUN server (stun:NAME:PORT) on both pages; where the pages still cannot reach " +
  "each other (a strict firewall), a TURN server (turn:NAME:PORT) with its user name and " +
  "password. The password is not kept.";
const delayNote = "The network's delay is part of the guest's reaction time.";

// For tests and figures: the role, the session, and when each step of the setup was done
// (performance.now() milliseconds).
const state = { role: "none", session: null, times: {}, texts: {} };
window.zkNetplay = state;

function element(tag, props = {}, ...children) {
  const e = document.createElement(tag);
  Object.assign(e, props);
  e.append(...children);
  return e;
}

function button(id, text, action) {
  const b = element("button", { type: "button", id, textContent: text });
  b.addEventListener("click", () => {
    b.blur();  // the page's keys go to the game, not to a focused button
    action();
  });
  return b;
}

function copyButton(id, field) {
  return button(id, "Copy", () => {
    field.select();
    if (navigator.clipboard) navigator.clipboard.writeText(field.value).catch(() => {});
  });
}

// ---- the panel ----

const ui = {};

function buildPanel() {
  ui.status = element("p", { id: "far-status", role: "status" });
  ui.servers = element("input", { id: "far-servers", placeholder: "stun:NAME:PORT turn:NAME:PORT" });
  ui.user = element("input", { id: "far-user", placeholder: "TURN user name", autocomplete: "off" });
  ui.password = element("input", {
    id: "far-password", type: "password", placeholder: "TURN password", autocomplete: "off",
  });
  try {
    ui.servers.value = localStorage.getItem(serversKey) || "";
  } catch (error) {
    // No storage here: the setting lasts as long as the page.
  }
  ui.servers.addEventListener("change", () => {
    try {
      localStorage.setItem(serversKey, ui.servers.value.trim());
    } catch (error) {
      // as above
    }
  });
  const settings = element("details", { id: "far-settings" },
    element("summary", { textContent: "STUN and TURN servers" }),
    element("p", { className: "far-hint", textContent: internetHint }),
    ui.servers, ui.user, ui.password);

  ui.link = element("input", { id: "far-link", readOnly: true });
  ui.answer = element("input", { id: "far-answer", placeholder: "the guest's answer text" });
  ui.answer.addEventListener("keydown", (event) => {
    if (event.key === "Enter") connect();
  });
  ui.offering = element("div", { id: "far-offering", hidden: true },
    element("p", { textContent: "Send this link to the other player through any chat:" }),
    ui.link, copyButton("far-copy-link", ui.link),
    element("p", { textContent: "Then paste the answer text their page gives you:" }),
    ui.answer, button("far-connect", "Connect", connect),
    button("far-cancel", "Cancel", stopHosting));
  ui.host = button("far-host", "Play with someone far away", startHosting);
  ui.about = element("p", { className: "far-hint", textContent: "This page runs the game and " +
    "gives you a link to send; the other player's page shows the game and plays player 2. " +
    "Saved games stay on this page." });
  ui.stop = button("far-stop", "Stop playing together", stopHosting);
  ui.stop.hidden = true;

  ui.reply = element("input", { id: "far-reply", readOnly: true });
  for (const field of [ui.link, ui.reply]) field.addEventListener("focus", () => field.select());
  ui.replying = element("div", { id: "far-replying", hidden: true },
    element("p", { textContent: "Send this answer text back to the host through the chat:" }),
    ui.reply, copyButton("far-copy-reply", ui.reply),
    button("far-again", "Make the answer again", join));
  ui.leave = button("far-leave", "Leave the game", leave);
  ui.leave.hidden = true;
  ui.own = button("far-own", "Play a game of your own here", playOwnGame);
  ui.own.hidden = true;

  const panel = element("section", { id: "far-away" },
    element("h2", { textContent: "Over the network" }),
    ui.host, ui.about, ui.offering, ui.replying, ui.stop, ui.leave, ui.own, ui.status, settings);
  const style = element("link", { rel: "stylesheet", href: "netplay.css" });
  document.head.append(style);
  addPanel(panel);
}

function say(text) {
  ui.status.textContent = text;
}

function servers() {
  const found = iceServersOf(ui.servers.value, ui.user.value, ui.password.value);
  if (found.error) say(found.error);
  return found.servers;
}

// ---- the host ----

let host = null;  // { connection, channel, session }

async function startHosting() {
  const iceServers = servers();
  if (!iceServers) return;
  closeHost();
  state.role = "host";
  state.times = { start: performance.now() };
  ui.host.hidden = true;
  ui.about.hidden = true;
  say("Making the link\u2026");
  try {
    const { connection, channel, offer } = await openAsHost(iceServers);
    const session = new HostSession(channel, { currentFrame, injectKey: sendKey },
      { onLeft: () => guestLeft(host && host.stopping) });
    host = { connection, channel, session };
    state.session = session;
    channel.addEventListener("open", () => {
      state.times.connected = performance.now();
      clearTimeout(host.timer);
      session.begin();
      ui.offering.hidden = true;
      ui.stop.hidden = false;
      say("The other player is connected and plays player 2; the digits of this keyboard " +
        `no longer move player 2 in a bout. ${delayNote}`);
    });
    watchLink(connection, channel, () => session.end());
    const base = new URL(location.href);
    base.hash = "";
    ui.link.value = joinLink(base.href, await descriptionText("offer", offer));
    state.texts.link = ui.link.value;
    state.times.link = performance.now();
    ui.answer.value = "";
    ui.offering.hidden = false;
    say("");
  } catch (error) {
    say(`This browser could not make the link (${error.message || error}).`);
    showIdle();
  }
}

async function connect() {
  if (!host) {
    say("Make a link first: the link of an earlier game is used up.");
    return;
  }
  const read = await readDescriptionText("answer", ui.answer.value);
  if (read.error) {
    say(read.error);
    return;
  }
  state.times.answer = performance.now();
  say("Connecting\u2026");
  try {
    await acceptAnswer(host.connection, read.sdp);
  } catch (error) {
    say("That answer is for another link; make a new link and send it again.");
    return;
  }
  const waiting = host;
  waiting.timer = setTimeout(() => {
    if (host !== waiting || waiting.session.connected) return;
    say(`The two pages could not reach each other. ${internetHint}`);
  }, connectLimitMs);
}

function currentFrame() {
  return window.zkPage.frame;
}

function guestLeft(stopped) {
  if (!host) return;
  closeHost();
  showIdle();
  say(`${stopped ? "You have stopped playing together" : "The other player has left"}; ` +
    "player 2's keys are on this keyboard again. The match goes on.");
}

function stopHosting() {
  if (host && host.session.connected) {
    host.stopping = true;
    host.session.stop();  // says so to the guest; guestLeft follows
    return;
  }
  closeHost();
  showIdle();
  say("");
}

function showIdle() {
  ui.offering.hidden = true;
  ui.stop.hidden = true;
  ui.host.hidden = false;
  ui.about.hidden = false;
}

function closeHost() {
  if (!host) return;
  clearTimeout(host.timer);
  host.connection.close();
  host = null;
}

// ---- the guest ----

let guest = null;  // { connection, session }

async function join() {
  const iceServers = servers();
  if (!iceServers) return;
  if (guest) guest.connection.close();
  guest = null;
  state.times = { start: performance.now() };
  const read = await readDescriptionText("offer", offerOfFragment(location.hash));
  if (read.error) {
    say(read.error);
    return;
  }
  say("Making the answer\u2026");
  try {
    const opened = await openAsGuest(iceServers, read.sdp);
    const mine = { connection: opened.connection, session: null };
    guest = mine;
    ui.reply.value = await descriptionText("answer", opened.answer);
    state.texts.reply = ui.reply.value;
    state.times.reply = performance.now();
    ui.replying.hidden = false;
    say("Waiting for the host to paste it\u2026");
    const channel = await opened.channel;
    if (guest !== mine) return;
    const session = new GuestSession(channel, { drawFrame: showFrame },
      { onEnd: guestEnded, onRefused: refusedNote });
    mine.session = session;
    state.session = session;
    watchLink(opened.connection, channel, () => session.lost());
    const begun = () => {
      state.times.connected = performance.now();
      stageNote("");
      ui.replying.hidden = true;
      ui.leave.hidden = false;
      say(connectedText);
    };
    if (channel.readyState === "open") begun();
    else channel.addEventListener("open", begun);
  } catch (error) {
    say(`This browser could not answer that link (${error.message || error}).`);
  }
}

const connectedText = "Connected: you play player 2 with the digits (on the keypad with Num " +
  "Lock on, or on the top row), and type player 2's name; the host types the rest. " +
  "The network's delay is part of your reaction time.";

// A key of the guest's that is not player 2's on the screen shown: the panel says why for a
// moment, then what it said before.
function refusedNote(screen) {
  const why = screen.kind === "bout" ? "In a bout your keys are the digits, and P to pause."
    : screen.kind === "menu" ? "Here the digits choose."
      : ["player2Name", "start"].includes(screen.prompt) ? "That key does nothing here."
        : "The host types this line.";
  say(why);
  clearTimeout(ui.noteTimer);
  ui.noteTimer = setTimeout(() => {
    if (guest && guest.session && guest.session.open) say(connectedText);
  }, 3000);
}

function leave() {
  if (guest && guest.session) guest.session.leave();
}

// The line under the screen, which the page uses for its own state before a game runs.
function stageNote(text) {
  document.getElementById("status").textContent = text;
}

// The page without the join link: a navigation of its own, so this page's engine starts.
function playOwnGame() {
  location.replace(location.pathname + location.search);
}

function guestEnded(why) {
  clearTimeout(ui.noteTimer);
  ui.leave.hidden = true;
  ui.own.hidden = false;
  if (guest) guest.connection.close();
  say(why === "gone" ? "You have left the game." : "The host has left the game.");
}

function startGuest() {
  state.role = "guest";
  // The game is the host's: no engine here, and no saves of this page's own to offer.
  holdEngine();
  document.body.classList.add("far-guest");
  onKey((entry) => {
    if (guest && guest.session) guest.session.key(entry);
    return false;
  });
  window.addEventListener("pagehide", leave);
  window.addEventListener("DOMContentLoaded", () => {
    buildPanel();
    ui.host.hidden = true;
    ui.about.hidden = true;
    stageNote("The host's game shows here once the host has pasted your answer text.");
    document.getElementById("keys").textContent = "You are player 2: 4 left, 6 right, " +
      "8 jump, 5 QUAN, 7 JIAN, 9 DAO, 2 DA JUE \u00b7 P pause. " +
      "The network's delay is part of your reaction time.";
    join();
  });
}

function startHost() {
  onFrame((frame) => {
    if (host) host.session.frameCopied(frame);
  });
  onKey((entry) => !host || host.session.ownKeyAllowed(entry));
  window.addEventListener("pagehide", () => {
    if (host && host.session.connected) host.session.stop();
  });
  buildPanel();
}

if (offerOfFragment(location.hash) !== null) startGuest();
else startHost();

// A join link pasted into a tab that already plays: the browser only changes the fragment, so
// the page starts again as the guest the link asks for (leaving a match asks first).
window.addEventListener("hashchange", () => {
  if (offerOfFragment(location.hash) !== null) location.reload();
});
