// SPDX-License-Identifier: MIT
// The unit tests under node (emcc --pre-js). What they need of a process and of a browser:
// - the machine's own files where the tests look for them: node's file system mounted at the
//   temporary folder and at the top folder of the build (and of the current folder), as NODEFS,
//   so that the game's standard output stays emscripten's own and a test may capture it;
// - the process's environment as the program's, so that ctest's SDL_VIDEODRIVER=dummy and a
//   test's own variables reach getenv;
// - the Gamepad API and a window to listen on, which SDL's joystick driver asks for (no pad).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var nodePath = require('path');
  var folders = [require('os').tmpdir(), __dirname, process.cwd()].map(function (folder) {
    var top = nodePath.resolve(folder).split('/')[1];
    return top ? '/' + top : null;
  });
  folders.filter(function (folder, i) { return folder && folders.indexOf(folder) === i; }).forEach(function (folder) {
    try { FS.mkdir(folder); } catch (e) { /* there already (/tmp) */ }
    FS.mount(NODEFS, { root: folder }, folder);
  });
  FS.chdir(process.cwd());
  for (var name in process.env) ENV[name] = process.env[name];
});
if (typeof navigator === 'undefined') globalThis.navigator = { getGamepads: function () { return []; } };
if (typeof window === 'undefined') globalThis.window = { addEventListener: function () {}, removeEventListener: function () {} };
