// SPDX-License-Identifier: MIT
// The unit tests under node (emcc --pre-js, with NODERAWFS: the files are the machine's own).
// What they need of a browser and of a process, given here:
// - the process's environment as the program's, so that ctest's SDL_VIDEODRIVER=dummy and a
//   test's own variables reach getenv;
// - the Gamepad API and a window to listen on, which SDL's joystick driver asks for (no pad);
// - fsync of a file of the machine, where this emscripten looks for a file system of its own that
//   NODERAWFS files do not have.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
if (typeof navigator === 'undefined') globalThis.navigator = { getGamepads: function () { return []; } };
if (typeof window === 'undefined') globalThis.window = { addEventListener: function () {}, removeEventListener: function () {} };
_fd_sync = function (fd) {
  try {
    require('fs').fsyncSync(SYSCALLS.getStreamFromFD(fd).nfd);
    return 0;
  } catch (e) {
    return 29;  // EIO
  }
};
