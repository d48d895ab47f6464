// SPDX-License-Identifier: MIT
// The page around the game: the loading bar while brewquake.data arrives, the start card until the
// first gesture (which lets the browser start the sound, and only then starts the game), the
// canvas kept centred at a whole multiple of the game's screen that fits the page, the keys kept
// from scrolling the page, and the card to play again once the game has ended (QUIT).
'use strict';

// The game's screen in pixels (constants.h: SCREEN_WIDTH, SCREEN_HEIGHT).
var SCREEN_WIDTH = 256;
var SCREEN_HEIGHT = 192;
// Keys the browser would take for itself: scrolling by arrows, Space and the page keys.
var PAGE_KEYS = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' ', 'Spacebar', 'PageUp', 'PageDown', 'Home', 'End', 'Tab'];

var canvas = document.getElementById('canvas');
var card = document.getElementById('card');
var loading = document.getElementById('loading');
var bar = document.getElementById('bar');
var loadingText = document.getElementById('loading-text');
var startLine = document.getElementById('start');
var failedLine = document.getElementById('failed');
var againButton = document.getElementById('again');

// What the page is doing, for the player's eyes and for the tests that drive it.
var page = { state: 'loading', runs: 0, exitStatus: null };
window.brewquakePage = page;

function show(element, shown) {
  element.hidden = !shown;
}

// The whole multiple of the screen the canvas is shown at: the game's window size, or less when
// the page is smaller. A canvas drawn at a larger multiple shown at a smaller one stays crisp, each
// game pixel taking the same whole number of the page's pixels.
function fitCanvas() {
  if (document.fullscreenElement) return;
  var ratio = window.devicePixelRatio || 1;
  var asked = Math.max(1, Math.round(canvas.width / ratio / SCREEN_WIDTH));
  var fits = Math.max(1, Math.floor(Math.min(window.innerWidth / SCREEN_WIDTH, window.innerHeight / SCREEN_HEIGHT)));
  var scale = Math.min(asked, fits);
  var width = SCREEN_WIDTH * scale + 'px';
  var height = SCREEN_HEIGHT * scale + 'px';
  if (canvas.style.width !== width) canvas.style.width = width;
  if (canvas.style.height !== height) canvas.style.height = height;
}
// SDL sets the canvas's size and style with every window size the game asks for.
new MutationObserver(fitCanvas).observe(canvas, { attributes: true, attributeFilter: ['width', 'height', 'style'] });
window.addEventListener('resize', fitCanvas);

window.addEventListener('keydown', function (event) {
  if (PAGE_KEYS.indexOf(event.key) >= 0) event.preventDefault();
}, true);

function startGame() {
  if (page.state !== 'ready' && page.state !== 'ended') return;
  page.state = 'playing';
  page.runs++;
  show(card, false);
  canvas.focus();
  // Runs in the gesture's handler up to the first present, so that the sound the game opens on
  // its way there may start.
  Module.callMain([]);
}

function firstGesture(event) {
  if (page.state !== 'ready') return;
  event.preventDefault();
  startGame();
}
['pointerdown', 'keydown', 'touchstart'].forEach(function (type) {
  window.addEventListener(type, firstGesture);
});
againButton.addEventListener('click', function (event) {
  event.stopPropagation();
  startGame();
});

var Module = {
  canvas: canvas,
  print: function (text) {
    console.log(text);
  },
  printErr: function (text) {
    console.error(text);
  },
  // emscripten's "Downloading data... (loaded/total)" while brewquake.data arrives.
  setStatus: function (text) {
    var counts = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
    if (counts) bar.style.width = (100 * Number(counts[1]) / Number(counts[2])).toFixed(1) + '%';
  },
  onRuntimeInitialized: function () {
    page.state = 'ready';
    bar.style.width = '100%';
    show(loading, false);
    show(startLine, true);
    fitCanvas();
  },
  // platform/session_web.cpp, when brewquakeMain ends.
  onGameEnded: function (status) {
    page.state = 'ended';
    page.exitStatus = status;
    show(startLine, false);
    show(againButton, true);
    show(card, true);
    againButton.focus();
  },
  onAbort: function (what) {
    page.state = 'failed';
    failedLine.textContent = 'The game stopped: ' + what;
    show(loading, false);
    show(startLine, false);
    show(failedLine, true);
    show(card, true);
  },
};
