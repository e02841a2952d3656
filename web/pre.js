// Runs in the page before the game (docs/web.md): the player's lock, the user data folder in
// IndexedDB, late content, waking the paused loop, the page's lifecycle.
(function () {
  // One tab plays. The tab holding the Web Lock "brightfold-player" reads and writes the user
  // data; a tab without it reads it but never writes it back (bfSyncUserData does nothing), and
  // the game shows "PlayedElsewhere" there. Its PLAY HERE asks the playing tab, over the
  // BroadcastChannel, to hand the game over: that tab saves, synchronises, stops writing and lets
  // the lock go; this one then has it and starts again with the game as it was left. A tab that
  // does not answer (frozen in the background, where it saved when it was hidden) has the lock
  // taken away after a while. Without Web Locks (an old browser) every tab plays, as before.
  const LOCK = "brightfold-player";
  const TAKE_OVER = "take-over";
  const STEAL_AFTER_MS = 10000;
  const channel = typeof BroadcastChannel === "function" ? new BroadcastChannel("brightfold") : null;
  let letGo = null;  // ends this tab's hold on the lock
  Module.bfPlaysHere = true;

  function holdUntilHandedOver() {
    return new Promise(function (resolve) {
      letGo = resolve;
    });
  }
  // The lock taken away (this tab did not answer in time): nothing more is written from here.
  function lost() {
    Module.bfPlaysHere = false;
    letGo = null;
    if (Module.calledRun && Module._BfHandOver) Module._BfHandOver();
  }
  function handOver() {
    if (!letGo) return;
    if (Module.calledRun) Module._BfHandOver();
    Module.bfSyncUserData(function () {
      Module.bfPlaysHere = false;
      const release = letGo;
      letGo = null;
      if (release) release();
    });
  }
  if (channel) {
    channel.onmessage = function (event) {
      if (event.data === TAKE_OVER) handOver();
    };
  }
  function startAgainWithIt() {
    location.reload();
    return new Promise(function () {});  // held until the page goes
  }
  Module.bfTakeOver = function () {
    if (!navigator.locks) return;
    if (channel) channel.postMessage(TAKE_OVER);
    const steal = setTimeout(function () {
      navigator.locks.request(LOCK, { steal: true }, startAgainWithIt);
    }, STEAL_AFTER_MS);
    navigator.locks.request(LOCK, function () {
      clearTimeout(steal);
      return startAgainWithIt();
    });
  };

  // The user data folder lives in IndexedDB (emscripten's IDBFS): read before main() runs, once
  // the lock is decided (a tab that takes the lock reads what the last player left, fully synced),
  // and written back after every save and whenever the page is hidden or closed. IndexedDB writes
  // are asynchronous and a page going away (a reload, a closed tab) cuts them short, so the store
  // written as the page is hidden is also kept in localStorage, which writes at once, until
  // IndexedDB holds it; the playing tab that starts and finds that copy uses it.
  const STORE_FILE = "/userdata/prefs.json";
  const PENDING_STORE = "brightfold-store-pending";
  function pendingStore() {
    try {
      return localStorage.getItem(PENDING_STORE);
    } catch (e) {
      return null;
    }
  }
  function readUserData() {
    FS.syncfs(true, function (error) {
      if (error) console.warn("Brightfold: the saved game could not be read from IndexedDB", error);
      const pending = Module.bfPlaysHere === false ? null : pendingStore();
      if (pending !== null) {
        FS.writeFile(STORE_FILE, pending);
        Module.bfSyncUserData();
      }
      removeRunDependency("userdata");
    });
  }
  // The store as the hidden page left it, where a reload finds it even if IndexedDB does not.
  function keepStoreQuickly() {
    if (Module.bfPlaysHere === false) return;
    try {
      localStorage.setItem(PENDING_STORE, FS.readFile(STORE_FILE, { encoding: "utf8" }));
    } catch (e) {
      console.warn("Brightfold: the saved game could not be kept for a reload", e);
    }
  }
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir("/userdata");
    FS.mount(IDBFS, {}, "/userdata");
    addRunDependency("userdata");
    if (!navigator.locks) {
      readUserData();
      return;
    }
    navigator.locks
      .request(LOCK, { ifAvailable: true }, function (lock) {
        Module.bfPlaysHere = lock !== null;
        readUserData();
        return lock ? holdUntilHandedOver() : undefined;
      })
      .catch(lost);
  });

  // One synchronisation at a time; a request made meanwhile runs right after it. `done` is called
  // once everything written before it is in IndexedDB (at once in a tab that does not play).
  let syncing = false;
  let again = false;
  let waiting = [];
  Module.bfSyncUserData = function (done) {
    if (done) waiting.push(done);
    if (Module.bfPlaysHere === false) {
      const callbacks = waiting;
      waiting = [];
      callbacks.forEach(function (f) { f(); });
      return;
    }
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
        return;
      }
      // IndexedDB holds the newest store: the quick copy has done its work.
      if (!error) {
        try {
          localStorage.removeItem(PENDING_STORE);
        } catch (e) {}
      }
      const callbacks = waiting;
      waiting = [];
      callbacks.forEach(function (f) { f(); });
    });
  };

  // A browser may clear a site's storage when space runs low unless asked to keep it. The answer
  // (Module.bfStoragePersisted) tells Settings whether to say so (StorageDurability).
  Module.bfAskToKeepStorage = function () {
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persisted()
      .then(function (kept) { return kept || navigator.storage.persist(); })
      .then(function (kept) { Module.bfStoragePersisted = kept; }, function () { Module.bfStoragePersisted = false; });
  };

  // The phone's back gesture (and the browser's back button) is the game's back key, as Escape
  // is: a history entry of our own stands between the game and the page before it. Back pops
  // it and goes to the game; when the game would go to the background (Home), the browser goes
  // back instead. Browsers skip entries made without a user's action, so the entry is made
  // again at the next touch or key.
  let backEntry = false;
  function armBack() {
    if (backEntry || !Module.calledRun) return;
    history.pushState({ brightfold: true }, "");
    backEntry = true;
  }
  ["pointerdown", "keydown"].forEach(function (type) {
    window.addEventListener(type, armBack, { capture: true, passive: true });
  });
  window.addEventListener("popstate", function () {
    if (!backEntry) return;
    backEntry = false;
    if (Module._BfBackKey && Module._BfBackKey()) history.back();
  });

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

  // The game's loop pauses while nothing changes (app/window_loop_web.cpp): every input, resize,
  // visibility change and pad plugged in or out asks it for frames again, before SDL's own
  // handlers queue the event (a plugged pad then keeps the frames: its presses are polled).
  function wake() {
    if (Module.calledRun && Module._BfWake) Module._BfWake();
  }
  ["pointerdown", "pointermove", "pointerup", "pointercancel", "touchstart", "touchmove", "touchend", "touchcancel",
   "mousedown", "mousemove", "mouseup", "wheel", "keydown", "keyup", "resize", "focus", "blur",
   "gamepadconnected", "gamepaddisconnected"].forEach(function (type) {
    window.addEventListener(type, wake, { capture: true, passive: true });
  });

  function pageVisible(visible) {
    if (!Module.calledRun || !Module._BfPageVisibility) return;
    Module._BfPageVisibility(visible ? 1 : 0);
    if (!visible) keepStoreQuickly();
  }
  document.addEventListener("visibilitychange", function () {
    pageVisible(document.visibilityState === "visible");
    wake();
  });
  window.addEventListener("pagehide", function () {
    pageVisible(false);
  });
})();
