// Runs in the page before the game starts. The saved game lives in IndexedDB: the save folder
// is read from it before the game's first frame, and each file of the save is written back to
// it after the game writes it, so closing the tab loses nothing.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.arguments = Module.arguments || ['--data-dir', '/save'];

// The files of the save folder that are kept: the one list the writer, the journal and its
// restore all go by. A file the game keeps beside its save is added here.
Module.castraSavedFiles = ['LegatusSave.txt', 'LegatusStage.txt'];

// The page's notices are said in the game's language by the page's Module.castraWords.

Module.castraStorageOk = true;
Module.castraStorageFailures = 0; // times the page found the save could not be kept (the game logs each)
Module.castraSaveSyncs = 0;       // writes that reached IndexedDB
Module.castraReadOnly = false;    // another tab of the game holds the save

// A write that failed: the player is told once, until a write gets through again.
Module.castraStorageFailed = function (err) {
  console.warn('castra: progress cannot be kept:', err);
  if (Module.castraStorageOk === false) return;
  Module.castraStorageOk = false;
  Module.castraStorageFailures++;
  if (Module.castraNotice) Module.castraNotice(Module.castraWords('storage'));
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var DIR = '/save', STORE = 'FILE_DATA';
  FS.mkdir(DIR);
  FS.mount(IDBFS, {}, DIR);
  var saved = Module.castraSavedFiles;
  function kept(name) { return saved.indexOf(name) >= 0; }

  // The entries as IndexedDB holds them (the form the mount reads back at the next start):
  // each kept file as it is now, or null when it is gone.
  function entries() {
    var out = {};
    saved.forEach(function (name) {
      var p = DIR + '/' + name;
      try {
        var st = FS.stat(p);
        if (FS.isFile(st.mode)) out[p] = { timestamp: st.mtime, mode: st.mode, contents: FS.readFile(p) };
      } catch (e) {
        out[p] = null;
      }
    });
    return out;
  }

  // One transaction that puts every kept file; `done(error)` is called exactly once, whatever
  // IndexedDB does (an abort for a full disk comes as no error event at all).
  function store(done) {
    var finished = false;
    function finish(err) {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      done(err || null);
    }
    var timer = setTimeout(function () { finish(new Error('IndexedDB did not answer')); }, 10000);
    var db = IDBFS.dbs && IDBFS.dbs[DIR];
    if (!db) {
      finish(new Error('no IndexedDB'));
      return;
    }
    try {
      var tx = db.transaction([STORE], 'readwrite');
      var files = tx.objectStore(STORE), all = entries();
      tx.oncomplete = function () { finish(null); };
      tx.onerror = function (e) {
        if (e && e.preventDefault) e.preventDefault();
        finish(tx.error || (e && e.target && e.target.error) || new Error('write failed'));
      };
      tx.onabort = function () { finish(tx.error || new Error('the write was cut off')); };
      Object.keys(all).forEach(function (p) {
        if (all[p]) files.put(all[p], p);
        else files.delete(p);
      });
      if (tx.commit) tx.commit();
    } catch (e) {
      finish(e);
    }
  }

  // Ask the browser once, when the player has something worth keeping, not to evict it.
  var persistAsked = false;
  function askToPersist() {
    if (persistAsked || !navigator.storage || !navigator.storage.persist) return;
    try {
      var text = new TextDecoder().decode(FS.readFile(DIR + '/' + saved[0]));
      // A building in the save: a line after its buildings' marker.
      if (!/###BUILDINGS###\r?\n[^#\s]/.test(text)) return;
    } catch (e) {
      return;
    }
    persistAsked = true;
    navigator.storage.persist().then(function (granted) { Module.castraPersisted = granted; }, function () {});
  }

  // A write is started after the game's call is over (a save is written to a temporary file
  // and renamed), one at a time; one asked for meanwhile follows it. A failed one leaves the
  // save to be written again at the next save.
  var writing = false, again = false;
  function writeBack() {
    if (Module.castraReadOnly) return;
    if (writing) { again = true; return; }
    writing = true;
    setTimeout(function () {
      store(function (err) {
        writing = false;
        if (err) {
          Module.castraStorageFailed(err);
        } else {
          Module.castraStorageOk = true;
          Module.castraSaveSyncs++;
          clearJournal();
          askToPersist();
        }
        if (again) { again = false; writeBack(); }
      });
    }, 0);
  }
  Module.castraWriteBack = writeBack;

  // The page is going away: an IndexedDB transaction started now may be cut off with the page,
  // so the kept files are also copied into localStorage, which is written at once. The next
  // start takes a copy from there when it is newer than what IndexedDB gave, and the copies
  // are removed once IndexedDB holds the save.
  var JOURNAL = 'castra-journal:';
  function journal() {
    if (Module.castraReadOnly) return;
    try {
      var all = entries();
      Object.keys(all).forEach(function (p) {
        var e = all[p];
        if (!e || e.contents.length > 256 * 1024) return;
        var text = '';
        for (var i = 0; i < e.contents.length; ++i) text += String.fromCharCode(e.contents[i]);
        localStorage.setItem(JOURNAL + p, JSON.stringify({ t: e.timestamp.getTime(), d: btoa(text) }));
      });
    } catch (e) { /* no localStorage: IndexedDB alone */ }
  }
  function journalKeys() {
    var keys = [];
    try {
      for (var i = 0; i < localStorage.length; ++i) {
        var key = localStorage.key(i);
        if (key && key.indexOf(JOURNAL) === 0) keys.push(key);
      }
    } catch (e) { /* no localStorage */ }
    return keys;
  }
  function clearJournal() {
    journalKeys().forEach(function (key) {
      try { localStorage.removeItem(key); } catch (e) { /* nothing to clear */ }
    });
  }
  // Only a kept file's own name is taken back, each entry on its own: a damaged one is passed
  // over with a line in the log and does not stop the others.
  function restoreJournal() {
    var restored = false;
    journalKeys().forEach(function (key) {
      var name = key.slice((JOURNAL + DIR + '/').length);
      if (key.indexOf(JOURNAL + DIR + '/') !== 0 || !kept(name)) {
        console.warn('castra: a saved copy under an unknown name is left alone: ' + key);
        return;
      }
      var p = DIR + '/' + name;
      try {
        var entry = JSON.parse(localStorage.getItem(key));
        if (!entry || typeof entry.t !== 'number' || !isFinite(entry.t) || typeof entry.d !== 'string')
          throw new Error('not a copy of a file');
        var have = null;
        try { have = FS.stat(p).mtime.getTime(); } catch (e) { have = null; }
        if (have !== null && have >= entry.t) return;
        var text = atob(entry.d), data = new Uint8Array(text.length);
        for (var j = 0; j < text.length; ++j) data[j] = text.charCodeAt(j);
        FS.writeFile(p, data);
        FS.utime(p, entry.t, entry.t);
        restored = true;
      } catch (e) {
        console.warn('castra: the saved copy of ' + name + ' is damaged and was passed over: ' + e.message);
      }
    });
    if (restored) writeBack();
  }
  Module.castraJournal = journal;

  // The page is going away: there is no time for a write that waits for turns of the event
  // loop. Every kept file is put in one transaction started now.
  Module.castraWriteBackNow = function () {
    journal();
    if (Module.castraReadOnly) return false;
    var db = IDBFS.dbs && IDBFS.dbs[DIR];
    if (!db) return false;
    try {
      var tx = db.transaction([STORE], 'readwrite');
      var files = tx.objectStore(STORE), all = entries();
      tx.onerror = function (e) { if (e && e.preventDefault) e.preventDefault(); };
      Object.keys(all).forEach(function (p) {
        if (all[p]) files.put(all[p], p);
        else files.delete(p);
      });
      if (tx.commit) tx.commit();
      return true;
    } catch (e) {
      Module.castraStorageFailed(e);
      return false;
    }
  };

  function inSave(path) {
    return typeof path === 'string' && path.indexOf(DIR + '/') === 0 && kept(path.slice(DIR.length + 1));
  }
  // Every kept file written and closed, renamed into place or removed goes to IndexedDB.
  var close = FS.close, rename = FS.rename, unlink = FS.unlink;
  FS.close = function (stream) {
    var written = stream && inSave(stream.path) && (stream.flags & 3) !== 0;
    var r = close.apply(this, arguments);
    if (written) writeBack();
    return r;
  };
  FS.rename = function (from, to) {
    var r = rename.apply(this, arguments);
    if (inSave(to)) writeBack();
    return r;
  };
  FS.unlink = function (path) {
    var r = unlink.apply(this, arguments);
    if (inSave(path)) writeBack();
    return r;
  };

  // One tab of the game keeps the save: a second one plays but writes nothing, and says so.
  addRunDependency('castra-tab');
  function onlyTab(first) {
    if (!first) {
      Module.castraReadOnly = true;
      console.warn('castra: the game is open in another tab: this one does not save');
      Module.castraOtherTab = true;
      if (Module.castraNotice) Module.castraNotice(Module.castraWords('otherTab'));
    }
    removeRunDependency('castra-tab');
  }
  if (navigator.locks && navigator.locks.request) {
    try {
      navigator.locks.request('castra-save', { ifAvailable: true }, function (lock) {
        onlyTab(!!lock);
        // Held as long as the page lives.
        return lock ? new Promise(function () {}) : null;
      }).catch(function () { onlyTab(true); });
    } catch (e) {
      onlyTab(true);
    }
  } else {
    onlyTab(true); // no way to tell: as before, the last tab to save wins
  }

  // The game starts once the save folder is read, or once it is clear it cannot be.
  addRunDependency('castra-save');
  var done = false;
  function ready(err) {
    if (done) return;
    done = true;
    if (err) Module.castraStorageFailed(err);
    restoreJournal();
    removeRunDependency('castra-save');
  }
  // A browser that never answers is treated as one that refuses.
  var timer = setTimeout(function () { ready('IndexedDB did not answer'); }, 4000);
  try {
    FS.syncfs(true, function (err) { clearTimeout(timer); ready(err); });
  } catch (e) {
    clearTimeout(timer);
    ready(e);
  }
});

// The game's looping clips (the music) play through the browser's own audio: the file is
// decoded once and looped by WebAudio on a context of its own, with a long output buffer (its
// latency does not matter for music, and fewer wake-ups cost a fraction of a short one's CPU).
// SDL's audio, which mixes the game's effects on this page's main thread, can then rest while
// only the music plays. The context runs only while a loop plays and the game is not paused.
// A clip the browser cannot decode is said to have failed: the game mixes it itself.
Module.castraLoops = (function () {
  var ctx = null, loops = {}, next = 1, decoded = {}, paused = false, gestures = false;

  function context() {
    if (ctx) return ctx;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    try {
      ctx = new Context({ latencyHint: 0.2 });
    } catch (e) {
      try { ctx = new Context(); } catch (e2) { return null; }
    }
    // A browser that wants a touch before it makes a sound gets it at the first one.
    if (!gestures) {
      gestures = true;
      ['pointerdown', 'touchend', 'keydown', 'click'].forEach(function (kind) {
        window.addEventListener(kind, settle, { capture: true, passive: true });
      });
    }
    ctx.addEventListener('statechange', function () { if (ctx.state !== 'running') return; if (!wanted()) settle(); });
    return ctx;
  }
  function wanted() {
    if (paused) return false;
    for (var id in loops) if (loops[id].playing && loops[id].buffer) return true;
    return false;
  }
  function settle() {
    if (!ctx) return;
    var want = wanted();
    if (want && ctx.state !== 'running') ctx.resume().catch(function () {});
    if (!want && ctx.state === 'running') ctx.suspend().catch(function () {});
  }

  // Each file is decoded once; `then(buffer)` or `fail(error)` for every loop that wants it.
  function decode(path, then, fail) {
    var d = decoded[path];
    if (!d) {
      d = decoded[path] = { buffer: null, error: null, waiting: [] };
      var bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        d.error = e;
      }
      if (!d.error) {
        var done = function (buffer) {
          d.buffer = buffer;
          var ch = buffer.getChannelData(0), peak = 0;
          for (var i = 0; i < ch.length; i += 7) peak = Math.max(peak, Math.abs(ch[i]));
          d.peak = peak;
          d.waiting.splice(0).forEach(function (w) { w[0](buffer); });
        };
        var failed = function (e) {
          d.error = e || new Error('cannot be decoded');
          d.waiting.splice(0).forEach(function (w) { w[1](d.error); });
        };
        try {
          var p = ctx.decodeAudioData(new Uint8Array(bytes).buffer, done, failed);
          if (p && p.catch) p.catch(function () {});
        } catch (e) {
          failed(e);
        }
      }
    }
    if (d.buffer) then(d.buffer);
    else if (d.error) fail(d.error);
    else d.waiting.push([then, fail]);
  }

  function begin(loop) {
    var node = ctx.createBufferSource();
    node.buffer = loop.buffer;
    node.loop = true;
    node.connect(loop.gain);
    var at = loop.offset % loop.buffer.duration;
    node.start(0, at);
    loop.node = node;
    loop.startedAt = ctx.currentTime - at;
  }
  function halt(loop) {
    if (!loop.node) return;
    loop.offset = (ctx.currentTime - loop.startedAt) % loop.buffer.duration;
    try { loop.node.stop(); } catch (e) { /* never started */ }
    loop.node.disconnect();
    loop.node = null;
  }

  return {
    // Starts the file at `path` looping at `volume`; a handle, or -1 when there is no WebAudio.
    start: function (path, volume) {
      if (!context()) return -1;
      var id = next++;
      var loop = loops[id] = { path: path, gain: ctx.createGain(), node: null, buffer: null, offset: 0,
        startedAt: 0, playing: true, failed: false };
      loop.gain.gain.value = volume;
      loop.gain.connect(ctx.destination);
      decode(path, function (buffer) {
        if (loops[id] !== loop) return;
        loop.buffer = buffer;
        if (loop.playing) begin(loop);
        settle();
      }, function (e) {
        console.warn('castra: the browser cannot play ' + path + ': ' + (e && e.message || e));
        loop.failed = true;
      });
      return id;
    },
    volume: function (id, volume) {
      var loop = loops[id];
      if (loop) loop.gain.gain.value = volume;
    },
    pause: function (id) {
      var loop = loops[id];
      if (!loop || !loop.playing) return;
      loop.playing = false;
      halt(loop);
      settle();
    },
    resume: function (id) {
      var loop = loops[id];
      if (!loop || loop.playing) return;
      loop.playing = true;
      if (loop.buffer) begin(loop);
      settle();
    },
    stop: function (id) {
      var loop = loops[id];
      if (!loop) return;
      halt(loop);
      loop.gain.disconnect();
      delete loops[id];
      settle();
    },
    failed: function (id) { return !!(loops[id] && loops[id].failed); },
    // The game paused (hidden, upright, the page going away): nothing is heard meanwhile.
    setPaused: function (on) {
      paused = !!on;
      settle();
    },
    // For tests and the curious: the context and every loop.
    state: function () {
      var out = { context: ctx ? ctx.state : 'none', time: ctx ? ctx.currentTime : 0,
        latency: ctx ? ctx.baseLatency : null, loops: [] };
      for (var id in loops) {
        var l = loops[id], d = decoded[l.path] || {};
        out.loops.push({ path: l.path, playing: l.playing, decoded: !!l.buffer, failed: l.failed,
          volume: l.gain.gain.value, seconds: l.buffer ? l.buffer.duration : 0, peak: d.peak || 0 });
      }
      return out;
    },
  };
})();
