// The WebRTC side: the STUN and TURN setting, and the two pages' connections. Candidates are
// gathered before each text is made, so the two texts are the whole exchange.

const channelLabel = "zarnkevot";
const gatherLimitMs = 8000;  // a STUN or TURN server that never answers gives what it has

// The servers a setting names: URLs separated by spaces or line breaks, each stun:, stuns:,
// turn: or turns:; a TURN server takes the user name and password given beside them.
export function iceServersOf(urls, username = "", credential = "") {
  const servers = [];
  for (const url of String(urls).split(/\s+/).filter(Boolean)) {
    if (!/^(stuns?|turns?):[^\s]+$/i.test(url)) {
      return { error: `${url}: a server is written stun:NAME:PORT or turn:NAME:PORT.` };
    }
    if (/^turns?:/i.test(url)) {
      if (!username || !credential) {
        return { error: `${url}: a TURN server needs its user name and password.` };
      }
      servers.push({ urls: url, username, credential });
    } else {
      servers.push({ urls: url });
    }
  }
  return { servers };
}

function gathered(connection) {
  if (connection.iceGatheringState === "complete") return Promise.resolve();
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, gatherLimitMs);
    connection.addEventListener("icegatheringstatechange", () => {
      if (connection.iceGatheringState === "complete") {
        clearTimeout(timer);
        resolve();
      }
    });
  });
}

// The host's connection and its one channel; resolves with the offer to send.
export async function openAsHost(servers) {
  const connection = new RTCPeerConnection({ iceServers: servers });
  const channel = connection.createDataChannel(channelLabel, { ordered: true });
  channel.binaryType = "arraybuffer";
  // The guest has no say in the channels: one it opens is closed unread.
  connection.addEventListener("datachannel", (event) => event.channel.close());
  await connection.setLocalDescription(await connection.createOffer());
  await gathered(connection);
  return { connection, channel, offer: connection.localDescription.sdp };
}

export async function acceptAnswer(connection, sdp) {
  await connection.setRemoteDescription({ type: "answer", sdp });
}

// The guest's connection from the host's offer; resolves with the answer to send back and
// a promise of the host's channel.
export async function openAsGuest(servers, offer) {
  const connection = new RTCPeerConnection({ iceServers: servers });
  const channel = new Promise((resolve) => {
    connection.addEventListener("datachannel", (event) => {
      if (event.channel.label !== channelLabel) {
        event.channel.close();
        return;
      }
      event.channel.binaryType = "arraybuffer";
      resolve(event.channel);
    });
  });
  await connection.setRemoteDescription({ type: "offer", sdp: offer });
  await connection.setLocalDescription(await connection.createAnswer());
  await gathered(connection);
  return { connection, channel, answer: connection.localDescription.sdp };
}

// Calls `lost` once when the link is gone: the channel closed, the connection failed, or it
// lost its way to the other page and did not find it again within a few seconds (a closed
// tab sends nothing more; a moment's loss of the network comes back).
export function watchLink(connection, channel, lost, graceMs = 5000) {
  let done = false;
  let timer = null;
  const once = () => {
    clearTimeout(timer);
    if (done) return;
    done = true;
    lost();
  };
  channel.addEventListener("close", once);
  connection.addEventListener("connectionstatechange", () => {
    const now = connection.connectionState;
    if (now === "failed" || now === "closed") once();
    else if (now === "disconnected") timer = timer || setTimeout(once, graceMs);
    else if (now === "connected") {
      clearTimeout(timer);
      timer = null;
    }
  });
}
