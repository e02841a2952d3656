// The offline copy of the site. scripts/web writes the version (a hash of the built files) and
// the file list; a new version fills a cache of its own and deletes every older one when it
// takes over, so a phone never mixes the files of two builds.
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "brightfold-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("brightfold-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The site's own files from the cache (network when missing); late content fetched on request
// (the CJK faces) is kept once fetched; anything else (remote values) always from the network.
self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  const keep = url.pathname.startsWith(new URL("content/", self.registration.scope).pathname);
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request).then((response) => {
      if (keep && response.ok) cache.put(event.request, response.clone());
      return response;
    }))));
});
