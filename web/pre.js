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
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) Module.castraStorageFailed(err);
      else Module.castraSaveSyncs++;
      if (again) { again = false; writeBack(); }
    });
  }
  Module.castraWriteBack = writeBack;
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
