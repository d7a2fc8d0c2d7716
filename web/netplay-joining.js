// The guest's page, opened from a host's link or code: no engine here, the host's frames on
// this screen, player 2's keys to the host (or none, for a watcher), and the way back when
// the link to the host goes.
import { holdEngine, holdSeat, keyLine, onKey, pageMode, showFrame } from "./hooks.js";
import { GuestSession } from "./netplay-guest.js";
import {
  button, buildPanel, copyButton, element, readSettings, say, stageNote, turnHint, turnHow,
  ui,
} from "./netplay-panel.js";
import { openAsGuest, watchLink } from "./netplay-peer.js";
import { anyBrokerAnswers, defaultBrokers, joinCodeRoom, shownCode } from "./netplay-room.js";
import { screenKind } from "./screen-reader.js";
import { descriptionText, offerOfFragment, readDescriptionText } from "./netplay-texts.js";

const backWithinMs = 60000;
const lookingMs = 30000;
const tickMs = 250;

export const joining = {
  room: null,
  session: null,    // the session with the host, once it gave this page a role
  sessions: new Set(),
  timer: null,
  awayTimer: null,
  times: {},
  reply: "",
};

const playerText = "Connected: you play player 2 with the digits (on the keypad with Num " +
  "Lock on, or on the top row), P to pause, and you type player 2's name; the host chooses " +
  "the rest. The network's delay is part of your reaction time.";
const watcherText = "Connected: you are watching the host's game; another person plays " +
  "player 2, and your keys go nowhere.";
const backText = "You are back as player 2: the host's game kept your place for you. Play " +
  "on with the digits, P to pause.";
// Under the screen, where it is seen on every layout (the panel may be folded away): the
// pause menu's 1 goes on for the guest as for the host.
const pausedNote = "The bout is paused: press 1 to go on (the host can too).";

function guestParts() {
  ui.reply = element("input", { id: "far-reply", readOnly: true });
  ui.reply.addEventListener("focus", () => ui.reply.select());
  ui.replying = element("div", { id: "far-replying", hidden: true },
    element("p", { textContent: "Send this answer text back to the host through the chat:" }),
    ui.reply, copyButton("far-copy-reply", ui.reply));
  ui.whose = element("p", { id: "far-whose", className: "far-hint" });
  ui.leave = button("far-leave", "Leave the game", leave);
  ui.leave.hidden = true;
  ui.own = button("far-own", "Play a game of your own here", playOwnGame);
  ui.own.hidden = true;
  return [ui.replying, ui.whose, ui.leave, ui.own];
}

// Whose turn the screen shown is, said under the buttons: the host's menus and lines are
// the host's to choose and type.
function whoseText(screen) {
  if (!joining.session || joining.session.role !== "player") return "";
  if (screen.kind === "bout" || screen.prompt === "player2Name") return "";
  if (screen.menu === "pause") return "The bout is paused: 1 goes on; the rest of the menu " +
    "is the host's to choose.";
  if (screen.menu === "result") return "The host chooses what comes next.";
  if (screen.kind === "line") return "The host types this line.";
  return "The host chooses here.";
}

function drawFrame(frame) {
  showFrame(frame);
  const screen = screenKind(frame);
  const text = whoseText(screen);
  if (ui.whose.textContent !== text) ui.whose.textContent = text;
  notePause(screen);
}

function notePause(screen) {
  const paused = Boolean(joining.session) && joining.session.role === "player" &&
    screen.menu === "pause";
  if (paused !== ui.pauseNoted) stageNote(paused ? pausedNote : "");
  ui.pauseNoted = paused;
}

function refusedNote(screen) {
  if (screen.kind === "watcher") return;
  const why = screen.kind === "bout" ? "In a bout your keys are the digits, and P to pause."
    : whoseText(screen);
  if (why) say(why);
  clearTimeout(ui.noteTimer);
  ui.noteTimer = setTimeout(() => {
    if (joining.session && joining.session.open) say(playerText);
  }, 3000);
}

function newSession(channel) {
  const session = new GuestSession(channel, { drawFrame }, {
    onRole: (role) => gotRole(session, role),
    onBack: () => {
      if (session === joining.session) say(backText);
    },
    onEnd: (why) => sessionEnded(session, why),
    onRefused: refusedNote,
  });
  joining.sessions.add(session);
  return session;
}

function gotRole(session, role) {
  if (joining.session) {
    session.finish("gone");  // one host a room: a second that says so is not listened to
    return;
  }
  clearTimeout(joining.awayTimer);
  joining.session = session;
  joining.times.connected = joining.times.connected || performance.now();
  window.zkNetplay.session = session;
  stageNote("");
  ui.replying.hidden = true;
  ui.leave.hidden = false;
  say(role === "player" ? playerText : watcherText);
}

function sessionEnded(session, why) {
  joining.sessions.delete(session);
  if (session !== joining.session) return;
  joining.session = null;
  ui.whose.textContent = "";
  notePause({});
  if (why === "lost" && joining.room) {
    say("The link to the host is gone; waiting for it to come back\u2026");
    joining.awayTimer = setTimeout(() => finished("The host did not come back."), backWithinMs);
    return;
  }
  finished(why === "gone" ? "You have left the game." : why === "lost"
    ? "The link to the host is gone; the host's page can make a new link."
    : "The host has left the game.");
}

function finished(text) {
  clearInterval(joining.timer);
  for (const session of [...joining.sessions]) session.finish("gone");
  if (joining.room) joining.room.leave();
  joining.room = null;
  ui.leave.hidden = true;
  ui.own.hidden = false;
  ui.whose.textContent = "";
  say(text);
}

function startTicking() {
  joining.timer = setInterval(() => {
    for (const session of [...joining.sessions]) session.tick();
  }, tickMs);
}

async function joinByCode(code) {
  const settings = readSettings();
  if (!settings) return;
  joining.times = { start: performance.now() };
  stageNote(`Joining room ${shownCode(code)}\u2026`);
  say("Reaching the signalling network\u2026");
  const brokers = settings.brokers || await defaultBrokers();
  if (!brokers || !await anyBrokerAnswers(brokers)) {
    say("No signalling network could be reached from here, so the room code cannot work: " +
      "ask the host for a link by texts (\u201cConnect by texts instead\u201d on the host's " +
      "page), and send back the answer this page then gives.");
    return;
  }
  say("Looking for the host\u2026");
  setTimeout(() => {
    if (joining.room && !joining.times.connected) {
      say("No host has answered this code yet: check it with the host, whose page must stay " +
        `open. If it is right, ${turnHow}`);
    }
  }, lookingMs);
  try {
    joining.room = await joinCodeRoom(code, { ...settings,
      onPeer: (id, channel) => newSession(channel),
      onPeerGone: () => {},
      onNoRoute: () => say(turnHint) });
  } catch (error) {
    say(`This browser could not join the room (${error.message || error}).`);
    return;
  }
  startTicking();
}

async function joinByTexts() {
  const settings = readSettings();
  if (!settings) return;
  joining.times = { start: performance.now() };
  const read = await readDescriptionText("offer", offerOfFragment(location.hash));
  if (read.error) {
    say(read.error);
    return;
  }
  say("Making the answer\u2026");
  try {
    const opened = await openAsGuest(settings.iceServers, read.sdp);
    joining.connection = opened.connection;
    ui.reply.value = await descriptionText("answer", opened.answer);
    joining.reply = ui.reply.value;
    joining.times.reply = performance.now();
    ui.replying.hidden = false;
    say("Waiting for the host to paste it\u2026");
    const channel = await opened.channel;
    const begin = () => {
      const session = newSession(channel);
      watchLink(opened.connection, channel, () => session.lost());
    };
    if (channel.readyState === "open") begin();
    else channel.addEventListener("open", begin);
    startTicking();
  } catch (error) {
    say(`This browser could not answer that link (${error.message || error}).`);
  }
}

function leave() {
  if (joining.session) joining.session.leave();
  else finished("You have left the game.");
}

// The page without the link: a navigation of its own, so this page's engine starts.
function playOwnGame() {
  location.replace(location.pathname + location.search);
}

// code: the room code of the link, or null for a link with the host's offer in it.
export function startGuest(code) {
  // The game is the host's: no engine here, and no saves of this page's own to offer.
  holdEngine();
  holdSeat(1, "host");
  pageMode("far-guest", true);
  onKey((entry) => {
    if (joining.session) joining.session.key(entry);
    return false;
  });
  window.addEventListener("pagehide", () => {
    if (joining.session) joining.session.leave();
  });
  window.addEventListener("DOMContentLoaded", () => {
    buildPanel(...guestParts());
    stageNote(code ? "The host's game shows here once the two pages have found each other."
      : "The host's game shows here once the host has pasted your answer text.");
    keyLine("You are player 2: 4 left, 6 right, " +
      "8 jump, 5 QUAN, 7 JIAN, 9 DAO, 2 DA JUE \u00b7 P pause. " +
      "The network's delay is part of your reaction time.");
    if (code) joinByCode(code);
    else joinByTexts();
  });
}
