'use strict';

// Keeps the game's files, so that a page once loaded plays offline: each file is fetched afresh
// while the network answers, and taken from the cache when it does not.
const cacheName = 'zemrak';
const files = ['./', 'index.html', 'screen.js', 'keyboard.js', 'touch.js', 'sound.js',
  'watch_link.js', 'session_store.js', 'page.js', 'zemrak.js', 'zemrak.wasm',
  'manifest.webmanifest', 'zemrak.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) {
    return;
  }
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(cacheName).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, { ignoreSearch: true }).then((cached) => {
    if (cached === undefined) {
      throw new Error(`${request.url} is not kept for offline play`);
    }
    return cached;
  })));
});
