// Runs in the page before the game starts. The saved game lives in IndexedDB: the save folder
// is read from it before the game's first frame, and written back to it after every file the
// game writes there, so closing the tab loses nothing.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.arguments = Module.arguments || ['--data-dir', '/save'];
Module.castraStorageOk = true;
Module.castraSaveSyncs = 0;

Module.castraStorageFailed = function (err) {
  if (Module.castraStorageOk === false) return;
  Module.castraStorageOk = false;
  console.warn('castra: progress cannot be kept:', err);
  if (Module.castraNotice) Module.castraNotice('Progress cannot be kept: this browser refuses to store data.');
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');

  var syncing = false, again = false;
  function writeBack() {
    if (syncing) { again = true; return; }
    syncing = true;
    // After the game's call is over: a save is written to a temporary file and renamed in
    // one call, and the sync must see the folder as that call left it.
    setTimeout(function () {
      FS.syncfs(false, function (err) {
        syncing = false;
        // A file that went away while the sync ran is the game's doing, not the storage's:
        // the next sync takes the folder as it is then.
        if (err && err.name === 'ErrnoError') again = true;
        else if (err) Module.castraStorageFailed(err);
        else Module.castraSaveSyncs++;
        if (again) { again = false; writeBack(); }
      });
    }, 0);
  }
  Module.castraWriteBack = writeBack;
  // The page is going away: an IndexedDB transaction started now may be cut off with the page,
  // so the save folder is also copied into localStorage, which is written at once. The next
  // start takes a copy from there when it is newer than what IndexedDB gave.
  var JOURNAL = 'castra-journal:';
  function journal() {
    try {
      FS.readdir('/save').forEach(function (name) {
        if (name === '.' || name === '..' || /\.tmp$/.test(name)) return;
        var p = '/save/' + name, st = FS.stat(p);
        if (!FS.isFile(st.mode) || st.size > 256 * 1024) return;
        var data = FS.readFile(p), text = '';
        for (var i = 0; i < data.length; ++i) text += String.fromCharCode(data[i]);
        localStorage.setItem(JOURNAL + p, JSON.stringify({ t: st.mtime.getTime(), d: btoa(text) }));
      });
    } catch (e) { /* no localStorage: IndexedDB alone */ }
  }
  function restoreJournal() {
    var restored = false;
    try {
      for (var i = 0; i < localStorage.length; ++i) {
        var key = localStorage.key(i);
        if (!key || key.indexOf(JOURNAL + '/save/') !== 0) continue;
        var p = key.slice(JOURNAL.length), entry = JSON.parse(localStorage.getItem(key));
        var have = null;
        try { have = FS.stat(p).mtime.getTime(); } catch (e) { have = null; }
        if (have !== null && have >= entry.t) continue;
        var text = atob(entry.d), data = new Uint8Array(text.length);
        for (var j = 0; j < text.length; ++j) data[j] = text.charCodeAt(j);
        FS.writeFile(p, data);
        FS.utime(p, entry.t, entry.t);
        restored = true;
      }
    } catch (e) { /* a damaged copy is passed over: IndexedDB's stands */ }
    if (restored) writeBack();
  }
  Module.castraJournal = journal;

  // The page is going away: there is no time for a whole sync, which takes several turns of
  // the event loop. Every file of the save folder is put in one transaction started now, on
  // the database the first sync opened.
  Module.castraWriteBackNow = function () {
    journal();
    var db = IDBFS.dbs && IDBFS.dbs['/save'];
    if (!db) return false;
    try {
      var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      FS.readdir('/save').forEach(function (name) {
        if (name === '.' || name === '..') return;
        var p = '/save/' + name;
        IDBFS.loadLocalEntry(p, function (err, entry) {
          if (!err && FS.isFile(entry.mode)) store.put(entry, p);
        });
      });
      if (tx.commit) tx.commit();
      return true;
    } catch (e) {
      Module.castraStorageFailed(e);
      return false;
    }
  };
  function inSave(path) { return typeof path === 'string' && path.indexOf('/save/') === 0; }
  // Every file written and closed, renamed or removed in the save folder goes to IndexedDB.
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
