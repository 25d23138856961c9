// Makes the game playable offline after the first visit: every file of the folder is kept in the
// browser's cache as it is fetched. Online, the network answers first (a new build shows at the
// next load); offline, the cache does.
const CACHE = "spike-rally";
const FILES = ["./", "index.html", "spike-rally.js", "spike-rally.wasm", "spike-rally.data",
               "manifest.webmanifest", "icon.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((reply) => {
        if (reply.ok) {
          const copy = reply.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return reply;
      })
      .catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit || Response.error())));
});
