// The worker that keeps one build of the game for playing with no network. It keeps every file
// of its build in a cache of its own, all or none; the page comes from that cache only while
// every file the page names is still there, so a page never meets another build's files. A new
// build's worker waits, with its files kept, until the page starts again and takes it.
/*CASTRA_BUILD*/
const CACHE = `castra-${BUILD.version}`;
const SCOPE = new URL('./', self.location).href;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // A file named by its hash is this build's wherever it comes from: the copy the page has
    // just loaded does (no second download on a first visit). The others are checked with the
    // server, so that they are this build's too.
    const hashed = new Set(Object.values(BUILD.files));
    await cache.addAll(BUILD.kept.map((name) => new Request(name, { cache: hashed.has(name) ? 'default' : 'no-cache' })));
  })());
});

self.addEventListener('message', (event) => {
  if (event.data && event.data.castra === 'take') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith('castra-') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

async function complete(cache) {
  const have = new Set((await cache.keys()).map((r) => r.url));
  return BUILD.kept.every((name) => have.has(new URL(name, SCOPE).href));
}

async function page(request) {
  try {
    const cache = await caches.open(CACHE);
    if (await complete(cache)) {
      const hit = await cache.match('index.html');
      if (hit) return hit;
    }
  } catch (e) {
    // No cache to read: the network's page, whole from one build.
  }
  return fetch(request);
}

async function file(request) {
  try {
    const hit = await caches.match(request, { ignoreSearch: true, cacheName: CACHE });
    if (hit) return hit;
  } catch (e) {
    // As below.
  }
  return fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || !url.href.startsWith(SCOPE)) return;
  const rest = url.pathname.slice(new URL(SCOPE).pathname.length);
  if (request.mode === 'navigate') {
    // Only the game's own page: any other page of the site is the network's.
    if (rest === '' || rest === 'index.html') event.respondWith(page(request));
    return;
  }
  if (BUILD.kept.includes(rest)) event.respondWith(file(request));
});
