// Keeps the page's files in the browser, so that the game starts without a
// network once it has loaded. Each file comes from the site while it
// answers (so a new build is seen at once) and is kept; without the site,
// the kept copy is given. The first visit keeps every file at once, since
// that visit's own downloads came before this worker ran.
"use strict";

var kCache = "morvandel";
var kFiles = ["./", "index.html", "saves.js", "morvandel.js", "morvandel.wasm", "morvandel.data",
              "favicon.png", "icon-128.png"];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(kCache).then(function (cache) { return cache.addAll(kFiles); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) { event.waitUntil(self.clients.claim()); });

self.addEventListener("fetch", function (event) {
  var request = event.request;
  // Only the page's own files: a league that serves the page under /play/
  // also answers /api/ on the same origin, and those answers are not kept.
  if (request.method !== "GET" || !request.url.startsWith(self.registration.scope)) return;
  event.respondWith(fetch(request).then(function (response) {
    // What the site says it lacks is said to the page, and not kept.
    if (response.ok) {
      var copy = response.clone();
      event.waitUntil(caches.open(kCache).then(function (cache) { return cache.put(request, copy); }));
    }
    return response;
  }, function (failure) {
    return caches.match(request, {ignoreSearch: true}).then(function (kept) {
      if (kept) return kept;
      throw failure;
    });
  }));
});
