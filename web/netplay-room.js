// The room code: a short code the host gives and the guest types or opens in a link. The
// pages meet through public MQTT brokers (npm's Trystero, bundled by the build as
// trystero.js), which see neither the code nor anything that gives it back: the room's name
// and the password that encrypts what crosses the brokers are both derived from the code
// with a slow key derivation. The brokers carry only what WebRTC needs to connect; the game
// then runs over a data channel between the two browsers.

const alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";  // no I, L, O or U to misread
const codeLength = 8;  // 40 bits: guessing one costs a derivation, so a broker cannot list them
export const roomKey = "zk-room=";
const appId = "zarnkevot-2011";
const kdfSalt = "zarnkevot-2011 room";
const kdfRounds = 200000;
export const channelId = 100;  // the game's own channel, beside the library's

export function newRoomCode(random = (n) => crypto.getRandomValues(new Uint8Array(n))) {
  return Array.from(random(codeLength), (b) => alphabet[b & 31]).join("");
}

// The code as typed, read leniently (case, spaces, dashes, O for 0, I or L for 1), or null.
export function readRoomCode(typed) {
  const code = String(typed).toUpperCase().replace(/[\s-]/g, "").replace(/O/g, "0")
    .replace(/[IL]/g, "1");
  if (code.length !== codeLength) return null;
  for (const c of code) if (!alphabet.includes(c)) return null;
  return code;
}

// Shown as two groups of four, which is easier to read out.
export function shownCode(code) {
  return `${code.slice(0, 4)}-${code.slice(4)}`;
}

export function roomLink(pageUrl, code) {
  const url = new URL(pageUrl);
  url.hash = roomKey + shownCode(code);
  return url.href;
}

// The code a link's fragment holds, or null.
export function codeOfFragment(hash) {
  const fragment = String(hash).replace(/^#/, "");
  return fragment.startsWith(roomKey) ? readRoomCode(fragment.slice(roomKey.length)) : null;
}

function hex(bytes) {
  return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
}

// { roomId, password } for a code: 16 and 32 bytes of PBKDF2 over the code.
export async function roomSecrets(code) {
  const key = await crypto.subtle.importKey("raw", new TextEncoder().encode(code), "PBKDF2",
    false, ["deriveBits"]);
  const bits = new Uint8Array(await crypto.subtle.deriveBits({
    name: "PBKDF2", hash: "SHA-256", salt: new TextEncoder().encode(kdfSalt),
    iterations: kdfRounds,
  }, key, 384));
  return { roomId: hex(bits.subarray(0, 16)), password: hex(bits.subarray(16, 48)) };
}

function protocolOf(url) {
  try {
    return new URL(url).protocol;
  } catch (error) {
    return null;
  }
}

// The brokers a setting names: ws:// or wss:// URLs separated by spaces or line breaks;
// an empty setting is the library's own public ones (urls undefined).
export function brokersOf(setting) {
  const urls = String(setting || "").split(/\s+/).filter(Boolean);
  for (const url of urls) {
    if (!["ws:", "wss:"].includes(protocolOf(url))) {
      return { error: `${url}: a broker is written wss://NAME:PORT/PATH (or ws:// nearby).` };
    }
  }
  return { urls: urls.length ? urls : undefined };
}

// Whether the page is served from an address only this machine or this local network can
// open: then a friend far away cannot open the link.
export function isLocalAddress(hostname) {
  const name = String(hostname).toLowerCase().replace(/^\[|\]$/g, "");
  if (name === "localhost" || name.endsWith(".localhost") || name.endsWith(".local")) return true;
  if (name === "::1" || /^f[cd]/.test(name) || name.startsWith("fe80:")) return true;
  const ip = name.split(".").map(Number);
  if (ip.length !== 4 || ip.some((n) => !Number.isInteger(n))) return name === "";
  const [a, b] = ip;
  return a === 127 || a === 10 || a === 0 || (a === 172 && b >= 16 && b <= 31) ||
    (a === 192 && b === 168) || (a === 169 && b === 254) || (a === 100 && b >= 64 && b <= 127);
}

function openSocket(url) {
  try {
    return new WebSocket(url, "mqtt");
  } catch (error) {
    return null;
  }
}

// The library's own public brokers, or null where the page came without the library.
export async function defaultBrokers() {
  try {
    return (await import("./trystero.js")).defaultRelayUrls;
  } catch (error) {
    return null;
  }
}

// Whether any of the brokers takes a WebSocket within `ms`: without one the room code cannot
// work, and the page falls back to the texts.
export function anyBrokerAnswers(urls, ms = 5000) {
  return new Promise((resolve) => {
    let left = urls.length;
    const sockets = [];
    const done = (answer) => {
      clearTimeout(timer);
      for (const s of sockets) s.close();
      resolve(answer);
    };
    const timer = setTimeout(() => done(false), ms);
    for (const url of urls) {
      const socket = openSocket(url);
      if (!socket) {
        if (--left === 0) done(false);
        continue;
      }
      sockets.push(socket);
      socket.onopen = () => done(true);
      socket.onerror = () => {
        if (--left === 0) done(false);
      };
    }
    if (!urls.length) done(false);
  });
}

// Joins the room of a code. Each peer that joins gets the game's own channel on the
// connection the library made (negotiated, so neither side has to offer it): onPeer(id,
// channel), onPeerGone(id); onNoRoute() when two pages met at the brokers but found no
// way to each other.
export async function joinCodeRoom(code, { brokers, iceServers, onPeer, onPeerGone, onNoRoute }) {
  const [{ joinRoom }, { roomId, password }] = await Promise.all([
    import("./trystero.js"), roomSecrets(code)]);
  const room = joinRoom({
    appId, password, relayConfig: brokers ? { urls: brokers } : {},
    rtcConfig: { iceServers }, maxReceiveBytes: 4096,
  }, roomId, {
    onJoinError: (details) => {
      if (/after exchanging SDP/.test(details.error)) onNoRoute();
    },
  });
  room.onPeerJoin = (peerId) => {
    const connection = room.getPeers()[peerId];
    if (!connection) return;
    const channel = connection.createDataChannel("zarnkevot", {
      negotiated: true, id: channelId, ordered: true,
    });
    channel.binaryType = "arraybuffer";
    onPeer(peerId, channel);
  };
  room.onPeerLeave = (peerId) => onPeerGone(peerId);
  return room;
}
