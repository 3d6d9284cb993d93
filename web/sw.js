// The page's offline copy. Installing it stores what the first visit needs (the page, the
// program and the first assets); the rest is stored as it is fetched, so the whole game is
// on the device once the lobby has shown. Every request is answered from the store when it
// holds the file, else from the network. A new build has a new store name (its files'
// hash, written in by tools/web_pack.mjs) and the old store goes once the new one is in use.
'use strict';
const STORE = 'thola-@VERSION@';
const FIRST = @FIRST_FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(STORE).then((store) => store.addAll(FIRST)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('thola-') && n !== STORE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(STORE).then((store) =>
    store.match(request, { ignoreSearch: true }).then((stored) => stored || fetch(request).then((response) => {
      if (response.ok && response.type === 'basic') store.put(request, response.clone());
      return response;
    }))));
});
