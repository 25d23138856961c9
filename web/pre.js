// The page's side of the game's data folder: the browser's IndexedDB mounted at /data, read in
// before the game starts, and copied out after every store commit (the game calls
// Module.spikeKeepData) and whenever the page is hidden or closed, so closing the tab right after
// a reward loses nothing.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  var dir = "/data";
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  // The game keeps its folder under $XDG_DATA_HOME: /data/spike-rally.
  ENV["XDG_DATA_HOME"] = dir;
  addRunDependency("spike-data");
  FS.syncfs(true, function (err) {
    if (err) console.error("spike-rally: the saved progress could not be read: " + err);
    removeRunDependency("spike-data");
  });
});

(function () {
  var copying = false;
  var again = false;
  // Copies written so far, for the page's tests.
  Module["spikeDataKept"] = 0;
  Module["spikeKeepData"] = function () {
    if (copying) {
      again = true;  // one more copy once this one is done: it may have missed the newest write
      return;
    }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.error("spike-rally: the progress could not be saved in the browser: " + err);
      else Module["spikeDataKept"]++;
      if (again) {
        again = false;
        Module["spikeKeepData"]();
      }
    });
  };
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") Module["spikeKeepData"]();
  });
  window.addEventListener("pagehide", function () {
    Module["spikeKeepData"]();
  });
})();
