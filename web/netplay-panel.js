// The sidebar's panel for playing over the network: its elements, what it says, and the
// settings (the signalling network's brokers, STUN and TURN servers), kept in localStorage
// but for the TURN password, which is never kept.
import { addPanel, addStyleSheet, showStatus } from "./hooks.js";
import { iceServersOf } from "./netplay-peer.js";
import { brokersOf } from "./netplay-room.js";

const brokersKey = "zk-netplay-brokers";
const iceKey = "zk-netplay-ice";
// Public STUN servers that browsers' WebRTC is commonly set up with: they tell each page the
// address its router shows the internet, and see nothing of the game.
export const defaultStun = "stun:stun.l.google.com:19302 stun:stun.cloudflare.com:3478";

export const turnHow = "one of you needs a TURN server: fill in turn:NAME:PORT with its user " +
  "name and password under \u201cServers\u201d on both pages, then start again.";
export const turnHint = `The two pages found no direct way to each other: ${turnHow}`;
export const delayNote = "The network's delay is part of the guest's reaction time.";

export const ui = {};

export function element(tag, props = {}, ...children) {
  const e = document.createElement(tag);
  Object.assign(e, props);
  e.append(...children);
  return e;
}

export function button(id, text, action) {
  const b = element("button", { type: "button", id, textContent: text });
  b.addEventListener("click", () => {
    b.blur();  // the page's keys go to the game, not to a focused button
    action();
  });
  return b;
}

export function copyButton(id, field) {
  return button(id, "Copy", () => {
    field.select();
    if (navigator.clipboard) navigator.clipboard.writeText(field.value).catch(() => {});
  });
}

export function say(text) {
  ui.status.textContent = text;
}

function stored(key) {
  try {
    return localStorage.getItem(key);
  } catch (error) {
    return null;  // no storage here: the settings last as long as the page
  }
}

function store(key, value) {
  try {
    localStorage.setItem(key, value);
  } catch (error) {
    // as above
  }
}

// Sets the settings, as the fields do (tests and the console): { brokers, ice }, each a
// text as typed; "" for ice is no STUN server, "" for brokers the library's own.
export function setSettings({ brokers, ice }) {
  if (brokers !== undefined) {
    store(brokersKey, brokers);
    if (ui.brokers) ui.brokers.value = brokers;
  }
  if (ice !== undefined) {
    store(iceKey, ice);
    if (ui.servers) ui.servers.value = ice;
  }
}

function settingField(id, key, fallback, placeholder) {
  const field = element("input", { id, placeholder, autocomplete: "off" });
  const value = stored(key);
  field.value = value === null ? fallback : value;
  field.addEventListener("change", () => store(key, field.value.trim()));
  return field;
}

function settingsPart() {
  ui.brokers = settingField("far-brokers", brokersKey, "", "wss://NAME:PORT/mqtt (empty: the " +
    "usual public brokers)");
  ui.servers = settingField("far-servers", iceKey, defaultStun, "stun:NAME:PORT turn:NAME:PORT");
  ui.user = element("input", { id: "far-user", placeholder: "TURN user name", autocomplete: "off" });
  ui.password = element("input", {
    id: "far-password", type: "password", placeholder: "TURN password", autocomplete: "off",
  });
  return element("details", { id: "far-settings" },
    element("summary", { textContent: "Servers" }),
    element("p", { className: "far-hint", textContent: "The room code meets through these " +
      "MQTT brokers (WebSockets), which see only encrypted connection details:" }),
    ui.brokers,
    element("p", { className: "far-hint", textContent: "STUN servers find each page's " +
      "address on the internet (empty: none, for one network or one machine). Where a " +
      "strict firewall stands between you, a TURN server (turn:NAME:PORT) relays the game; " +
      "its password is not kept." }),
    ui.servers, ui.user, ui.password);
}

// The settings as the connection needs them, or null (and the panel says why).
export function readSettings() {
  const ice = iceServersOf(ui.servers.value, ui.user.value, ui.password.value);
  if (ice.error) {
    say(ice.error);
    return null;
  }
  const brokers = brokersOf(ui.brokers.value);
  if (brokers.error) {
    say(brokers.error);
    return null;
  }
  return { iceServers: ice.servers, brokers: brokers.urls };
}

// The panel with the parts each role adds between its heading and its status line.
export function buildPanel(...parts) {
  ui.status = element("p", { id: "far-status", role: "status" });
  const panel = element("section", { id: "far-away" },
    element("h2", { textContent: "Over the network" }), ...parts, ui.status, settingsPart());
  addStyleSheet("netplay.css");
  addPanel(panel);
}

// The line under the screen, which the page uses for its own state before a game runs.
export function stageNote(text) {
  showStatus(text);
}
