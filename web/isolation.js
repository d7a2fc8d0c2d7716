// Cross-origin isolation, which the engine's shared memory needs: from the host's headers
// where it sends them, else from the page's own service worker (registered on the first
// visit, then one reload), which keeps the site for play offline too. What the page can say
// where neither gives it.
const reloadMark = "zarnkevot-isolation-reload";
// Beside the page itself, whose base is the version's folder: the worker's scope is the site.
const workerUrl = new URL("isolation-worker.js", window.location.href).href;

function session(action) {
  try {
    return action(window.sessionStorage);
  } catch (error) {
    return null;  // storage blocked: at worst one reload too many is not tried
  }
}

// The worker also keeps the site for play without a network, so where the host isolates the
// page itself it is registered all the same, in the background.
function keepForOffline() {
  if (navigator.serviceWorker) navigator.serviceWorker.register(workerUrl).catch(() => {});
}

// "isolated", "reloading" (the page is being loaded again through the worker), or why not:
// "insecure" (plain http under a name that is not localhost) or "refused".
export async function becomeIsolated() {
  if (window.crossOriginIsolated) {
    session((s) => s.removeItem(reloadMark));
    keepForOffline();
    return "isolated";
  }
  if (!window.isSecureContext) return "insecure";
  if (!navigator.serviceWorker || session((s) => s.getItem(reloadMark))) {
    session((s) => s.removeItem(reloadMark));
    return "refused";
  }
  try {
    await navigator.serviceWorker.register(workerUrl);
    await navigator.serviceWorker.ready;
  } catch (error) {
    return "refused";
  }
  if (session((s) => s.setItem(reloadMark, "1")) === null) return "refused";
  // Loaded again by replace, not reload: in Chromium a page reloaded from the one loaded
  // without the worker was seen to bring later reloads back without it (and so without
  // isolation); once the page has loaded, so that nothing of it is still on its way.
  const reload = () => window.location.replace(window.location.href);
  if (document.readyState === "complete") reload();
  else window.addEventListener("load", reload);
  return "reloading";
}

export const isolationNeeds = {
  insecure: "This game needs a secure page: open it over https, or at localhost on this " +
    "computer.",
  refused: "This game needs a cross-origin isolated page, and this browser would not make " +
    "one: serve it with the headers Cross-Origin-Opener-Policy: same-origin and " +
    "Cross-Origin-Embedder-Policy: require-corp, or allow it service workers.",
};
