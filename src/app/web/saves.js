// The saves' folder of the page (/saves, in memory) kept in step with the
// site's IndexedDB store, which every tab of the site shares.
//
// Each file goes the way it changed since the folder and the store last
// agreed: what this tab wrote goes to the store, what another tab wrote
// comes into the folder; a file that this tab did not touch is never
// written back, so a tab opened before another tab's run cannot put its
// stale table over that run. The game reads the table afresh before it
// records a run, so a tab that has taken in the other tabs' runs merges its
// own into them, as two desktop copies in one folder take turns.
//
// A tab takes in the others' files when one tells it that it saved (a
// BroadcastChannel), when it is shown again and when it gets the focus.
// Syncs run one at a time, in the order they were asked for.
"use strict";

function MorvandelSaves(folder, onSaved) {
  var agreed = {};  // path -> the timestamp (ms) it had when folder and store last agreed
  var queue = Promise.resolve();
  var channel = typeof BroadcastChannel === "function" ? new BroadcastChannel("morvandel-saves") : null;

  function time(entry) { return entry ? entry.timestamp.getTime() : undefined; }

  function sets(done) {
    var mount = FS.lookupPath(folder).node.mount;
    IDBFS.getLocalSet(mount, function (error, local) {
      if (error) return done(error);
      IDBFS.getRemoteSet(mount, function (error, remote) {
        done(error, local, remote);
      });
    });
  }

  // One sync; `done(error, wrote)` with whether this tab's changes went out.
  function sync(done) {
    sets(function (error, local, remote) {
      if (error) return done(error, false);
      var paths = {};
      Object.keys(local.entries).concat(Object.keys(remote.entries), Object.keys(agreed))
        .forEach(function (p) { paths[p] = true; });
      var out = [], gone = [], come = [], drop = [];
      Object.keys(paths).forEach(function (p) {
        var mine = time(local.entries[p]), theirs = time(remote.entries[p]), before = agreed[p];
        if (mine !== before) {
          if (mine === undefined) gone.push(p); else out.push(p);
        } else if (theirs !== before) {
          if (theirs === undefined) drop.push(p); else come.push(p);
        }
      });
      if (!out.length && !gone.length && !come.length && !drop.length) return done(null, false);
      var transaction = remote.db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
      var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      var failed = null;
      function step(error) { if (error && !failed) failed = error; }
      // Folders before the files in them; files before their folders go.
      come.sort().forEach(function (p) {
        IDBFS.loadRemoteEntry(store, p, function (error, entry) {
          if (error) return step(error);
          IDBFS.storeLocalEntry(p, entry, step);
        });
      });
      drop.sort().reverse().forEach(function (p) { IDBFS.removeLocalEntry(p, step); });
      out.sort().forEach(function (p) {
        IDBFS.loadLocalEntry(p, function (error, entry) {
          if (error) return step(error);
          IDBFS.storeRemoteEntry(store, p, entry, step);
        });
      });
      gone.sort().reverse().forEach(function (p) { IDBFS.removeRemoteEntry(store, p, step); });
      transaction.onerror = function (e) { step(transaction.error || e); e.preventDefault(); };
      transaction.oncomplete = function () {
        if (failed) return done(failed, false);
        // What both sides held once this sync was done, as it found them:
        // a file the game wrote meanwhile differs from it, and goes out with
        // the sync that its save asks for. (A file taken in carries the
        // store's timestamp.)
        var now = {};
        Object.keys(local.entries).forEach(function (p) { now[p] = time(local.entries[p]); });
        come.forEach(function (p) { now[p] = time(remote.entries[p]); });
        drop.forEach(function (p) { delete now[p]; });
        agreed = now;
        done(null, out.length + gone.length > 0);
      };
    });
  }

  // A sync that throws (the folder gone, the store refusing) still lets the
  // ones after it run: one stuck link would hold every later save and the
  // game's start behind it.
  function queued(then) {
    queue = queue.then(function () {
      return new Promise(function (resolve) {
        function finish(error, wrote) {
          if (wrote && channel) channel.postMessage("saved");
          if (then) then(error);
          resolve();
        }
        try {
          sync(finish);
        } catch (error) {
          finish(error, false);
        }
      });
    });
  }

  // Another tab's save, the tab shown again or focused: only once the
  // folder exists, which the load before the game's start takes in whole.
  var folderReady = false;
  function takeInOthers() { if (folderReady) queued(null); }
  if (channel) channel.onmessage = takeInOthers;
  document.addEventListener("visibilitychange", function () { if (!document.hidden) takeInOthers(); });
  window.addEventListener("focus", takeInOthers);

  return {
    // The store's files into the folder, before the game starts.
    load: function (done) {
      folderReady = true;
      queued(done);
    },
    // After the game wrote: its files to the store; `onSaved(error)`.
    saved: function () { queued(onSaved); }
  };
}
