// Keeps one build of Mirbel's site, so that Mirbel starts without the
// network. The build's files come with their hashes: a file of another
// build is not taken, so the files kept are always of one build. A newer
// build is kept by the next worker, which waits until no page of this one
// is open: a running page never changes builds.
const build = '@BUILD@';
const files = @FILES@;
const kept = 'mirbel-' + build;

self.addEventListener('install', event => {
  event.waitUntil(caches.open(kept).then(cache =>
    cache.addAll(files.map(([name, integrity]) => new Request(name, { integrity, cache: 'no-cache' })))));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(name => name.startsWith('mirbel-') && name !== kept)
      .map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin)
    return;
  // The site's own address is its page.
  const isPage = request.mode === 'navigate' && new URL(request.url).pathname === new URL('./', location).pathname;
  const key = isPage ? 'index.html' : request;
  event.respondWith(caches.open(kept)
    .then(cache => cache.match(key, { ignoreSearch: true }))
    .then(response => response ?? fetch(request)));
});
