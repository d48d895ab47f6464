// SPDX-License-Identifier: MIT
// The game's own side of the page, inside the module (emcc --pre-js), where the file system is:
// the saves' folder kept in the browser's IndexedDB, and the packed game folder made read-only, so
// that the game keeps its high score and settings in the player's folder (setFileList) and not in
// a data/ that a reload forgets.

// The player's data folder as the game finds it in a page: emscripten's HOME, without
// XDG_DATA_HOME (platform/playerfolder_posix.cpp).
var SAVES_FOLDER = '/home/web_user/.local/share/brewquake';

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdirTree(SAVES_FOLDER);
  FS.mount(IDBFS, {}, SAVES_FOLDER);
  // The saves of earlier visits are read back before the game may start.
  addRunDependency('saves');
  FS.syncfs(true, function (error) {
    if (error) err('The saved high score and settings could not be read: ' + error);
    removeRunDependency('saves');
  });
});

var pageRuntimeInitialized = Module['onRuntimeInitialized'];
Module['onRuntimeInitialized'] = function () {
  // The packed data/ holds the shipped demo, only read.
  FS.chmod('/data', 365 /* 0555 */);
  if (pageRuntimeInitialized) pageRuntimeInitialized();
};

// After every save (platform/session_web.cpp). A copy asked for while one runs is made once that
// one has ended, so the last save always reaches the storage.
var savesSyncing = false;
var savesSyncAgain = false;
Module['syncSaves'] = function () {
  if (savesSyncing) {
    savesSyncAgain = true;
    return;
  }
  savesSyncing = true;
  FS.syncfs(false, function (error) {
    if (error) err('The high score and settings could not be stored: ' + error);
    savesSyncing = false;
    if (Module['onSavesStored']) Module['onSavesStored'](!error);
    if (savesSyncAgain) {
      savesSyncAgain = false;
      Module['syncSaves']();
    }
  });
};
