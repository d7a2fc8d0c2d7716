// The two texts the players pass through a chat: the host's link, with the offer in its
// fragment, and the guest's answer. Each is a session description, deflated and written in
// the URL-safe base64 alphabet behind a tag that says which of the two it is.

import { deflate, inflate } from "./netplay-wire.js";

const tags = { offer: "zk1o.", answer: "zk1a." };
const maxDescription = 16384;  // a description with many candidates is a few kilobytes
export const joinKey = "zk-join=";

function toBase64Url(bytes) {
  let binary = "";
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) return null;
  try {
    const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  } catch (error) {
    return null;
  }
}

export async function descriptionText(type, sdp) {
  return tags[type] + toBase64Url(await deflate(new TextEncoder().encode(sdp)));
}

// The session description a pasted text holds, or a reason it holds none. Spaces and line
// breaks a chat may have put in are ignored.
export async function readDescriptionText(type, pasted) {
  const compact = String(pasted).replace(/\s+/g, "");
  const other = type === "offer" ? "answer" : "offer";
  if (compact.startsWith(tags[other]) || compact.includes(`#${joinKey}`)) {
    return { error: type === "answer"
      ? "That is the link this page made; paste the answer text the guest's page gave."
      : "That is an answer text; open the host's link instead." };
  }
  if (!compact.startsWith(tags[type])) {
    return { error: `That is not ${type === "answer" ? "an answer" : "a link"} from this game.` };
  }
  const bytes = fromBase64Url(compact.slice(tags[type].length));
  const sdp = bytes && await inflate(bytes, maxDescription);
  const text = sdp && new TextDecoder().decode(sdp);
  if (!text || !text.startsWith("v=0")) {
    return { error: "That text is cut short or changed; copy it again whole." };
  }
  return { sdp: text };
}

export function joinLink(pageUrl, offerText) {
  const url = new URL(pageUrl);
  url.hash = joinKey + offerText;
  return url.href;
}

// The offer text of a link's fragment, or null for a page opened without one.
export function offerOfFragment(hash) {
  const fragment = String(hash).replace(/^#/, "");
  return fragment.startsWith(joinKey) ? fragment.slice(joinKey.length) : null;
}
