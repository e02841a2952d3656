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
  // Late content (docs/web.md): the files of a folder, listed by scripts/web in the page
  // (bfLateContent), fetched into the content folder; the game hears of each file as it lands and
  // of the folder when all are in. A folder that could not be fetched is tried again when the
  // browser is back online.
  const late = {};
  function arrived(path) {
    if (Module.calledRun && Module._BfContentArrived) Module.ccall("BfContentArrived", null, ["string"], [path]);
  }
  Module.bfFetchLate = function (folder) {
    if (late[folder]) return;
    late[folder] = "fetching";
    const files = (window.bfLateContent && window.bfLateContent[folder]) || [];
    Promise.all(files.map(function (path) {
      return fetch("content/" + path.split("/").map(encodeURIComponent).join("/"))
        .then(function (response) {
          if (!response.ok) throw new Error(path + ": " + response.status);
          return response.arrayBuffer();
        })
        .then(function (bytes) {
          FS.mkdirTree("/content/" + path.substring(0, path.lastIndexOf("/")));
          FS.writeFile("/content/" + path, new Uint8Array(bytes));
          arrived(path);
        });
    })).then(function () {
      late[folder] = "in";
      arrived(folder);
    }, function (error) {
      console.warn("Brightfold: " + folder + " could not be fetched", error);
      late[folder] = "failed";
    }).then(function () {
      if (Module.bfLateSettled) Module.bfLateSettled(folder);
    });
  };
  window.addEventListener("online", function () {
    for (const folder in late) {
      if (late[folder] !== "failed") continue;
      delete late[folder];
      Module.bfFetchLate(folder);
    }
  });

  // The game's loop pauses while nothing changes (app/window_loop_web.cpp): every input, resize
  // and visibility change asks it for frames again, before SDL's own handlers queue the event.
  function wake() {
    if (Module.calledRun && Module._BfWake) Module._BfWake();
  }
  ["pointerdown", "pointermove", "pointerup", "pointercancel", "touchstart", "touchmove", "touchend", "touchcancel",
   "mousedown", "mousemove", "mouseup", "wheel", "keydown", "keyup", "resize", "focus", "blur"].forEach(function (type) {
    window.addEventListener(type, wake, { capture: true, passive: true });
  });

  function pageVisible(visible) {
    if (Module.calledRun && Module._BfPageVisibility) Module._BfPageVisibility(visible ? 1 : 0);
  }
  document.addEventListener("visibilitychange", function () {
    pageVisible(document.visibilityState === "visible");
    wake();
  });
  window.addEventListener("pagehide", function () {
    pageVisible(false);
  });
})();
