// Runs before the game starts in the page: the data folder on IndexedDB, and the page's probe.
//
// SDL keeps the player's data under /libsdl/<game>/; that folder is mounted on IndexedDB (IDBFS), read
// back before main() runs, and written out after every save (DataFolder::persist calls
// Module.wbPersist). One sync runs at a time; a save during a sync asks for one more afterwards.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var root = '/libsdl';
  try { FS.mkdir(root); } catch (e) { /* already there */ }
  FS.mount(IDBFS, {}, root);
  addRunDependency('wb-idbfs');
  FS.syncfs(true, function (err) {
    if (err) console.warn('worldbreaker: the saved settings could not be read from IndexedDB: ' + err);
    removeRunDependency('wb-idbfs');
  });
  var busy = false, again = false;
  Module.wbPersist = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      Module.wbPersistCount = (Module.wbPersistCount || 0) + 1;
      if (err) console.error('worldbreaker: the settings could not be stored in IndexedDB: ' + err);
      if (again) { again = false; Module.wbPersist(); }
    });
  };
});

// window.worldbreaker: what a page script or a test can ask the running game.
//   report()  the probes as an object (the same JSON as the desktop's --report), null before start
//   ready()   true once the first frames have run
//   persisted() how many IndexedDB syncs have finished
Module.onRuntimeInitialized = function () {
  window.worldbreaker = {
    report: function () {
      var p = Module._wb_web_report();
      if (!p) return null;
      var text = UTF8ToString(p);
      Module._wb_web_free(p);
      return JSON.parse(text);
    },
    ready: function () {
      var r = window.worldbreaker.report();
      return !!r && r.frames > 0;
    },
    persisted: function () { return Module.wbPersistCount || 0; },
  };
};
