// The page's own service worker. It adds to every response of the site the two headers that
// make the page cross-origin isolated (the engine's shared memory needs that), for hosts
// that do not send them; responses from other sites pass as they are. And it keeps the
// site's current version, whole, for play without a network: the build names each version's
// files by a folder of their own, so what is kept never changes under its name; a new
// version's worker keeps all of it before it takes over, and then drops the old one.
const isolation = {
  "Cross-Origin-Opener-Policy": "same-origin",
  "Cross-Origin-Embedder-Policy": "require-corp",
  "Cross-Origin-Resource-Policy": "same-origin",
};

// The version this worker keeps: written in by the build (scripts/site_pack.py).
const site = { version: "", folder: "", files: [] };

const cachePrefix = "zarnkevot-";
const cacheName = cachePrefix + site.version;
const pageKey = new URL("./", self.location.href).href;
const versionFolder = new URL(`${site.folder}/`, pageKey).href;

// Every file straight from the host, past the browser's own cache, which a plain static host
// leaves to guess how long a file stays fresh. The page must be the one of this version:
// a host updated again meanwhile leaves the version before in place.
async function keepVersion() {
  if (!site.version) return;
  const cache = await caches.open(cacheName);
  const page = await fetch(pageKey, { cache: "reload" });
  if (!page.ok || !(await page.clone().text()).includes(`"${site.folder}/"`)) {
    throw new Error(`the host no longer serves the version ${site.version}`);
  }
  await Promise.all(site.files.map(async (name) => {
    const url = new URL(`${site.folder}/${name}`, pageKey).href;
    const response = await fetch(url, { cache: "reload" });
    if (!response.ok) throw new Error(`${url}: ${response.status}`);
    await cache.put(url, response);
  }));
  await cache.put(pageKey, page);
}

async function dropOthers() {
  for (const name of await caches.keys()) {
    if (name.startsWith(cachePrefix) && name !== cacheName) await caches.delete(name);
  }
}

self.addEventListener("install", (event) => {
  event.waitUntil(keepVersion().then(() => self.skipWaiting()));
});
self.addEventListener("activate", (event) => {
  event.waitUntil(dropOthers().then(() => self.clients.claim()));
});

function isolated(response) {
  if (response.status === 0) return response;  // opaque: nothing to add to
  const headers = new Headers(response.headers);
  for (const [name, value] of Object.entries(isolation)) headers.set(name, value);
  return new Response(response.body,
    { status: response.status, statusText: response.statusText, headers });
}

// The page itself is always asked of the host again (revalidated), so that an update is
// seen at once; without a network, the kept version's page.
async function page(request) {
  try {
    return await fetch(request.url, { cache: "no-cache", credentials: "same-origin" });
  } catch (error) {
    const kept = await caches.match(pageKey, { cacheName });
    if (kept) return kept;
    throw error;
  }
}

// A version's file never changes under its name: the kept copy where there is one. One of
// the version's that is fetched only when used is kept then.
async function file(request) {
  const kept = await caches.match(request);
  if (kept) return kept;
  const response = await fetch(request);
  if (site.version && response.ok && request.method === "GET" &&
      request.url.startsWith(versionFolder)) {
    const cache = await caches.open(cacheName);
    await cache.put(request, response.clone());
  }
  return response;
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (new URL(request.url).origin !== self.location.origin) return;
  if (request.cache === "only-if-cached" && request.mode !== "same-origin") return;
  const answer = request.mode === "navigate" ? page(request) : file(request);
  event.respondWith(answer.then(isolated));
});
