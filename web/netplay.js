// Playing with someone far away: the sidebar's panel for it. This page becomes the host (its
// engine runs the game, player 1's keys from this keyboard; it gives a room code and a link
// holding it) or, opened from a host's link, a guest (no engine: the host's frames are shown
// here; the first guest plays player 2 with this keyboard's keys, later ones watch). The
// pages meet through a public signalling network (netplay-room.js); with none, through two
// texts passed through any chat (netplay-texts.js).
//
// For tests and figures, window.zkNetplay:
//   role                  "host" or "guest"
//   settings({ brokers, ice })  sets the brokers (ws:// or wss:// URLs, spaces between;
//                         "" for the library's public ones) and the STUN and TURN servers
//                         ("" for none), as the panel's fields do, kept in localStorage
//                         ("zk-netplay-brokers", "zk-netplay-ice"); set them before asking
//                         for network play, since nothing is contacted until then
//   hosting               the host's side: room, peers (id -> { role, session }), seat
//                         ({ id, kept }), feed (the frames' FrameFeed), times, link
//   joining               the guest's side: session (the host's), times, reply (the answer
//                         text, with no signalling network)
//   session               the guest's session with the host, once it has a role
// Each session's figures count frames, bytes, keys and dropped messages; times are
// performance.now() milliseconds (start, link, connected, lost).
import { buildPanel, setSettings } from "./netplay-panel.js";
import { hostParts, hosting, startHost } from "./netplay-hosting.js";
import { joining, startGuest } from "./netplay-joining.js";
import { codeOfFragment, roomKey } from "./netplay-room.js";
import { offerOfFragment } from "./netplay-texts.js";

const code = codeOfFragment(location.hash);
const role = code !== null || offerOfFragment(location.hash) !== null ? "guest" : "host";
window.zkNetplay = { role, settings: setSettings, hosting, joining, session: null };

if (role === "guest") {
  startGuest(code);
} else {
  startHost();
  buildPanel(...hostParts());
}

// A link pasted into a tab that already plays: the browser only changes the fragment, so
// the page starts again as the guest the link asks for (leaving a match asks first).
window.addEventListener("hashchange", () => {
  if (location.hash.includes(roomKey) || offerOfFragment(location.hash) !== null) {
    location.reload();
  }
});
