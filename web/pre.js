// Runs in the page before the game: the user data folder lives in IndexedDB (emscripten's IDBFS),
// read before main() and written back after every save and whenever the page is hidden or closed.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/userdata");
  FS.mount(IDBFS, {}, "/userdata");
  addRunDependency("userdata");
  FS.syncfs(true, function (error) {
    if (error) console.warn("Brightfold: the saved game could not be read from IndexedDB", error);
    removeRunDependency("userdata");
  });
});

(function () {
  let syncing = false;
  let again = false;
  // One synchronisation at a time; a request made meanwhile runs right after it.
  Module.bfSyncUserData = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn("Brightfold: the saved game could not be written to IndexedDB", error);
      if (again) {
        again = false;
        Module.bfSyncUserData();
      }
    });
  };
  function pageVisible(visible) {
    if (Module.calledRun && Module._BfPageVisibility) Module._BfPageVisibility(visible ? 1 : 0);
  }
  document.addEventListener("visibilitychange", function () {
    pageVisible(document.visibilityState === "visible");
  });
  window.addEventListener("pagehide", function () {
    pageVisible(false);
  });
})();
