// The page's offline copy. The page registers it once the lobby shows and the rest of the
// assets have arrived, so installing it stores every file of the page from the browser's
// own cache (the server answers "not modified") instead of downloading it twice. Every request is answered from the store when it
// holds the file, else from the network. A new build has a new store name (its files'
// hash, written in by tools/web_pack.mjs) and the old store goes once the new one is in use.
'use strict';
const STORE = 'thola-@VERSION@';
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(STORE).then((store) => store.addAll(FILES)).then(() => self.skipWaiting()));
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
