#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// The web build's site played in Debian's chromium, headless, driven over the DevTools protocol by
// playwright-core (which downloads nothing: the browser is the machine's own), the site served by
// Python's static server on 127.0.0.1. In one run, from a fresh browser profile:
//   the page loads without a console error, shows its start card, and the first click starts the
//   game, whose first frame follows; the logo, skipped by a key, gives the title, which is a frame
//   bit for bit of the native software renderer's title (brewquake-framedump's hashes); the title
//   and the attract demo present 60 times a second; the demo's frames are the native demo's, in
//   order, and the mixer's output into Web Audio is not silent; the demo's high score is stored in
//   IndexedDB; keys start a game, walk and fire; a pad of the browser's standard layout (the
//   Gamepad API's, faked in the page) plugged in during play pauses with Start and continues
//   with B; walking on until a bubble hits gives the game-over screen; the options menu makes
//   the window size 4, stored;
//   a reload and a browser restart keep both (the canvas comes back at size 4, the stored high
//   score stays); QUIT shows the card to play again, which starts the game again.
//
//   run_web.js --site SITE --frames FRAMES [--frames FRAMES]... --work DIR [--figures FILE]
//
// FRAMES are the native lists ("<frame> <state> <hash>", FNV-1a 64 of the 768 x 576 window's
// ARGB8888 pixels), one per seed, so that both of the title's background patterns are known. The
// figures (load times, presents per second, the browser's CPU per second of the demo, the sizes
// of the site's files) are printed, and written as JSON to FILE when given. Exit status 0 when all
// passed, 1 on a failure, 77 when chromium is missing.
'use strict';

const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const TITLE_STATE = 0;    // constants.h: GAME_STATE_TITLE
const PLAYING_STATE = 1;  // GAME_STATE_PLAYING (the demo is play with demo mode on)
const SCREEN_W = 256;     // SCREEN_WIDTH, SCREEN_HEIGHT
const SCREEN_H = 192;
const DEFAULT_SIZE = 3;   // DEFAULT_WINDOW_SIZE: the native frames are 768 x 576
const DEMO_FINAL_SCORE = 10485;  // the shipped demo's score (tests/game/test_demo.cpp), above the default record
const SCORE_CHECK_MODULUS = 9973;
const PRESENTS_PER_SECOND = 60;
const PRESENTS_TOLERANCE = 0.5;
// The page's IndexedDB as emscripten's IDBFS keeps the saves' folder (web/game-pre.js).
const SAVES_FOLDER = '/home/web_user/.local/share/brewquake';
// What the tests read of the picture (tests/e2e/run_e2e.py has the same).
const SKIN = [240, 192, 150];
const BULLET_INK = [252, 214, 64];
const FIELD_BOTTOM = 160;
const TILE = [67, 67, 79];  // the title's background, drawn once its words have landed
const TITLE_BAR = [229, 28, 35];  // the title menu's bar under the chosen item
const PAUSE_BAR = [255, 122, 0];  // the pause menu's
const NIGHT = [39, 39, 54];  // what the screens clear to, the game-over screen's ground
// The browser's standard gamepad layout: B (right), Start.
const STANDARD_B = 1;
const STANDARD_START = 9;

class Failure extends Error {}

function log(...words) {
  console.log(...words);
}

function parseArguments(argv) {
  const args = { frames: [] };
  for (let i = 2; i < argv.length; i++) {
    const name = argv[i];
    const value = argv[++i];
    if (name === '--site') args.site = value;
    else if (name === '--frames') args.frames.push(value);
    else if (name === '--work') args.work = value;
    else if (name === '--figures') args.figures = value;
    else throw new Error('unknown option ' + name);
  }
  if (!args.site || !args.work || args.frames.length === 0)
    throw new Error('usage: run_web.js --site SITE --frames FRAMES [--frames FRAMES]... --work DIR [--figures FILE]');
  return args;
}

// hash -> "frame N of FILE", per state.
function readNativeFrames(files) {
  const byState = new Map();
  for (const file of files) {
    for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
      const words = line.trim().split(/\s+/);
      if (words.length !== 3 || !/^\d+$/.test(words[0]) || !/^\d+$/.test(words[1])) continue;
      const state = Number(words[1]);
      if (!byState.has(state)) byState.set(state, new Map());
      const hashes = byState.get(state);
      if (!hashes.has(words[2])) hashes.set(words[2], { frame: Number(words[0]), file: path.basename(file) });
    }
  }
  return byState;
}

function startServer(site) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', site],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const port = /port (\d+)/.exec(said);
      if (port) resolve({ server, url: 'http://127.0.0.1:' + port[1] + '/' });
    });
    server.stderr.on('data', () => {});
    server.on('exit', (code) => reject(new Error('the static server ended: ' + code)));
  });
}

// Put into every page before its own scripts: the presents counted as SDL hands a frame to the
// canvas, the first gesture's time, and the picture read back and hashed as framedump hashes it.
function pageProbes() {
  window.__presents = [];
  // Every __sampleEvery-th present is hashed as it is handed over, inside the game's own pass,
  // which has the time to spare: a hash asked for from outside would delay the next animation
  // frame, and with it a tick.
  window.__sampleEvery = 0;
  window.__samples = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image) {
    window.__presents.push(performance.now());
    const result = put.apply(this, arguments);
    if (window.__sampleEvery > 0 && window.__presents.length % window.__sampleEvery === 0)
      window.__samples.push(window.__canvasHash());
    return result;
  };
  window.addEventListener('pointerdown', () => { if (window.__gestureAt === undefined) window.__gestureAt = performance.now(); }, true);
  window.addEventListener('keydown', () => { if (window.__gestureAt === undefined) window.__gestureAt = performance.now(); }, true);
  window.__canvasPixels = function () {
    const canvas = document.getElementById('canvas');
    return canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
  };
  // framedump's hash of the pixels as ARGB8888 words in memory (blue, green, red, alpha): FNV-1a's
  // 64-bit prime (2^40 + 0x1b3) from framedump's start value 1469598103934665603, in two 32-bit
  // halves.
  window.__canvasHash = function () {
    const data = window.__canvasPixels().data;
    let hi = 0x14650fb0 >>> 0;
    let lo = 0x739d0383 >>> 0;
    const step = (byte) => {
      lo = (lo ^ byte) >>> 0;
      const low = lo * 0x1b3;
      const carry = Math.floor(low / 4294967296);
      hi = (Math.imul(hi, 0x1b3) + (lo << 8) + carry) >>> 0;
      lo = low >>> 0;
    };
    for (let i = 0; i < data.length; i += 4) {
      step(data[i + 2]);
      step(data[i + 1]);
      step(data[i]);
      step(data[i + 3]);
    }
    return hi.toString(16).padStart(8, '0') + lo.toString(16).padStart(8, '0');
  };
  // A pad of the browser's standard layout, plugged in by __plugPad(): the Gamepad API as the
  // game's SDL reads it, its buttons pressed by __padButton(index, down).
  const pad = {
    id: 'Test pad (standard layout)', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  let plugged = false;
  const ownGamepads = navigator.getGamepads.bind(navigator);
  navigator.getGamepads = () => (plugged ? [pad, null, null, null] : ownGamepads());
  window.__plugPad = () => {
    plugged = true;
    const event = new Event('gamepadconnected');
    Object.defineProperty(event, 'gamepad', { value: pad });
    window.dispatchEvent(event);
  };
  window.__padButton = (index, down) => {
    pad.buttons[index] = { pressed: down, touched: down, value: down ? 1 : 0 };
    pad.timestamp = performance.now();
  };
  // The picture at the game's own 256 x 192, one pixel of each whole-number block.
  window.__screen = function () {
    const image = window.__canvasPixels();
    const factor = Math.max(1, Math.round(image.width / 256));
    const rgb = new Array(256 * 192);
    for (let y = 0; y < 192; y++)
      for (let x = 0; x < 256; x++) {
        const i = ((y * factor) * image.width + x * factor) * 4;
        rgb[y * 256 + x] = (image.data[i] << 16) | (image.data[i + 1] << 8) | image.data[i + 2];
      }
    return rgb;
  };
}

function colour(rgb) {
  return (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
}

// The office worker's face and hands on the floor rows: [x0, y0, x1, y1], or null.
function playerBox(screen) {
  let box = null;
  for (let y = FIELD_BOTTOM - 64; y < FIELD_BOTTOM; y++)
    for (let x = 0; x < SCREEN_W; x++)
      if (screen[y * SCREEN_W + x] === colour(SKIN)) {
        if (!box) box = [x, y, x, y];
        box = [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)];
      }
  return box;
}

function newBulletPixels(before, after, top, x0, x1) {
  let n = 0;
  for (let y = 0; y < top; y++)
    for (let x = Math.max(0, x0); x < Math.min(SCREEN_W, x1); x++)
      if (after[y * SCREEN_W + x] === colour(BULLET_INK) && before[y * SCREEN_W + x] !== colour(BULLET_INK)) n++;
  return n;
}

async function waitFor(what, seconds, probe) {
  const deadline = Date.now() + seconds * 1000;
  let last;
  for (;;) {
    last = await probe();
    if (last) return last;
    if (Date.now() > deadline) throw new Failure('timed out after ' + seconds + ' s waiting for ' + what);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Presents per second over `seconds`, from the page's own timestamps of them.
async function presentRate(page, seconds) {
  const from = await page.evaluate(() => window.__presents.length);
  await page.waitForTimeout(seconds * 1000);
  return page.evaluate((from) => {
    const times = window.__presents.slice(from);
    return times.length < 2 ? 0 : (times.length - 1) * 1000 / (times[times.length - 1] - times[0]);
  }, from);
}

function checkRate(what, rate) {
  if (Math.abs(rate - PRESENTS_PER_SECOND) > PRESENTS_TOLERANCE)
    throw new Failure(what + ': ' + rate.toFixed(2) + ' presents per second, not 60 +- 0.5');
  log('ok    %s: %s presents per second', what, rate.toFixed(2));
}

// The CPU time (user + system, in seconds) of every process of this browser: those whose command
// line names its profile folder.
function browserCpuSeconds(profile) {
  const tick = Number(execFileSync('getconf', ['CLK_TCK']).toString());
  let total = 0;
  for (const pid of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      const cmdline = fs.readFileSync('/proc/' + pid + '/cmdline', 'utf8');
      if (!cmdline.includes(profile)) continue;
      const stat = fs.readFileSync('/proc/' + pid + '/stat', 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      total += (Number(fields[11]) + Number(fields[12])) / tick;  // utime, stime
    } catch (e) {
      // a process that ended meanwhile
    }
  }
  return total;
}

// One stored save of the page's IndexedDB, as bytes, or null.
function storedSave(page, name) {
  return page.evaluate(({ folder, name }) => new Promise((resolve) => {
    const open = indexedDB.open(folder);
    open.onerror = () => resolve(null);
    open.onupgradeneeded = () => {};
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(null); return; }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(folder + '/' + name);
      get.onsuccess = () => { db.close(); resolve(get.result && get.result.contents ? Array.from(new Uint8Array(get.result.contents.buffer, get.result.contents.byteOffset, get.result.contents.length)) : null); };
      get.onerror = () => { db.close(); resolve(null); };
    };
  }), { folder: SAVES_FOLDER, name });
}

function le32(bytes, at) {
  return (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24)) >>> 0;
}

async function storedHighScore(page) {
  const bytes = await storedSave(page, 'score.bin');
  if (!bytes || bytes.length < 8) return null;
  const score = le32(bytes, 0);
  return le32(bytes, 4) === score % SCORE_CHECK_MODULUS ? score : null;
}

async function storedWindowSize(page) {
  const bytes = await storedSave(page, 'config.bin');
  return bytes && bytes.length >= 5 ? bytes[4] : null;
}

class Session {
  constructor(args, native, server) {
    this.args = args;
    this.native = native;
    this.server = server;
    this.profile = path.join(args.work, 'profile');
    this.errors = [];
    this.figures = {};
  }

  async open() {
    const { chromium } = require('playwright-core');
    this.context = await chromium.launchPersistentContext(this.profile, {
      executablePath: this.chromium,
      headless: true,
      args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
      viewport: { width: 1280, height: 900 },
    });
    this.page = this.context.pages()[0] || await this.context.newPage();
    await this.page.addInitScript(pageProbes);
    this.page.on('console', (message) => {
      fs.appendFileSync(path.join(this.args.work, 'console.log'), message.type() + ': ' + message.text() + '\n');
      if (message.type() === 'error') this.errors.push(message.text());
    });
    this.page.on('pageerror', (error) => this.errors.push(String(error)));
  }

  async close() {
    if (this.context) await this.context.close();
    this.context = null;
  }

  noErrors(when) {
    if (this.errors.length > 0) throw new Failure('console errors ' + when + ':\n  ' + this.errors.join('\n  '));
  }

  async load() {
    await this.page.goto(this.server.url);
    await waitFor('the start card', 15, () => this.page.evaluate(() => window.brewquakePage && window.brewquakePage.state === 'ready'));
    const shown = await this.page.evaluate(() => document.getElementById('start').hidden === false &&
                                                 document.getElementById('start').textContent);
    if (shown !== 'Click or press a key to play') throw new Failure('the start card says ' + JSON.stringify(shown));
    if (await this.page.evaluate(() => window.__presents.length) !== 0)
      throw new Failure('the game drew before the first gesture');
  }

  async start() {
    await this.page.mouse.click(20, 20);
    await waitFor('the first frame', 10, () => this.page.evaluate(() => window.__presents.length > 0));
  }

  async key(name, holdMs) {
    await this.page.keyboard.down(name);
    await this.page.waitForTimeout(holdMs || 80);
    await this.page.keyboard.up(name);
    await this.page.waitForTimeout(80);
  }

  async canvasSize() {
    return this.page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  }

  async saveCanvas(name) {
    const file = path.join(this.args.work, name + '.png');
    await this.page.locator('#canvas').screenshot({ path: file });
    return file;
  }

  // The logo, skipped by a key, then the title once a frame of it is one of the native title's.
  async titleMatchesNative() {
    const titles = this.native.get(TITLE_STATE) || new Map();
    await this.page.waitForTimeout(1500);
    await this.key('Space');
    const tries = [];
    await this.page.evaluate(() => { window.__samples = []; window.__sampleEvery = 7; });
    const found = await waitFor('a native title frame', 15, async () => {
      const hashes = await this.page.evaluate(() => window.__samples.splice(0));
      for (const h of hashes) {
        if (titles.has(h)) return { hash: h, at: titles.get(h) };
        tries.push(h);
      }
      return null;
    }).finally(() => this.page.evaluate(() => { window.__sampleEvery = 0; })).catch(async (e) => {
      await this.saveCanvas('title-not-native');
      throw new Failure(e.message + ': the title never showed a native frame (last ' + tries.slice(-3).join(', ') + ')');
    });
    log('ok    title frame %s is native frame %d of %s', found.hash, found.at.frame, found.at.file);
  }

  // The attract demo, once the title's idle time has run out: every frame sampled is one of the
  // native build's play frames, later ones after earlier ones.
  async demoMatchesNative() {
    const plays = this.native.get(PLAYING_STATE) || new Map();
    const sampled = [];
    await this.page.evaluate(() => { window.__samples = []; window.__sampleEvery = 10; });
    await waitFor('the attract demo', 30, async () =>
      (await this.page.evaluate(() => window.__samples.splice(0))).some((h) => plays.has(h)));
    await this.page.evaluate(() => { window.__sampleEvery = 0; });
    log('ok    the attract demo started with a native play frame');
    // Measured first, with nothing of the test's own running in the page.
    const cpuFrom = browserCpuSeconds(this.profile);
    const clockFrom = Date.now();
    const rate = await presentRate(this.page, 8);
    this.figures.browserCpuPerSecondOfDemo = (browserCpuSeconds(this.profile) - cpuFrom) / ((Date.now() - clockFrom) / 1000);
    this.figures.presentsPerSecondDemo = rate;
    checkRate('the demo', rate);
    await this.page.evaluate(() => { window.__samples = []; window.__sampleEvery = 20; });
    await this.page.waitForTimeout(10000);
    sampled.push(...await this.page.evaluate(() => { window.__sampleEvery = 0; return window.__samples; }));
    const frames = sampled.map((h) => (plays.has(h) ? plays.get(h).frame : -1));
    const missed = frames.filter((f) => f < 0).length;
    const outOfOrder = frames.filter((f, i) => i > 0 && f >= 0 && frames[i - 1] >= 0 && f <= frames[i - 1]).length;
    // A pass of the loop that came a hair early draws a frame without a tick, which no native run
    // has: one or two of thirty may miss, never more, and none may run backwards.
    if (missed > 2 || outOfOrder > 0)
      throw new Failure('the demo is not the native one: ' + missed + ' of ' + frames.length +
                        ' sampled frames unknown, ' + outOfOrder + ' out of order (' + frames.join(' ') + ')');
    log('ok    %d of %d sampled demo frames are native play frames, in order; browser CPU %s s per second',
        frames.length - missed, frames.length, this.figures.browserCpuPerSecondOfDemo.toFixed(3));
  }

  async soundIsPlaying() {
    // SDL's Web Audio device: a script processor whose buffers the mixer fills; the tap counts
    // the samples that are not silence.
    const tapped = await this.page.evaluate(() => {
      const audio = window.Module && Module.SDL2 && Module.SDL2.audio;
      const node = audio && audio.scriptProcessorNode;
      if (!node || !node.onaudioprocess) return false;
      const fill = node.onaudioprocess;
      window.__loudSamples = 0;
      window.__audioBuffers = 0;
      node.onaudioprocess = function (event) {
        fill.call(this, event);
        window.__audioBuffers++;
        const samples = event.outputBuffer.getChannelData(0);
        for (let i = 0; i < samples.length; i++) if (Math.abs(samples[i]) > 1e-4) window.__loudSamples++;
      };
      return true;
    });
    if (!tapped) throw new Failure('no Web Audio device of SDL to listen to');
    await this.page.waitForTimeout(1500);
    const heard = await this.page.evaluate(() => [window.__audioBuffers, window.__loudSamples]);
    if (heard[0] === 0 || heard[1] === 0)
      throw new Failure('the mixer is silent: ' + heard[0] + ' buffers, ' + heard[1] + ' samples not silent');
    log('ok    the mixer plays: %d buffers in 1.5 s, %d samples not silent', heard[0], heard[1]);
  }

  async skipToTitleMenu() {
    // The title's tiled background, at any window size.
    await waitFor('the title', 60, async () => {
      await this.key('Space');
      const screen = await this.page.evaluate(() => window.__screen());
      return screen.filter((c) => c === colour(TILE)).length > 5000;
    });
    // The menu appears when a key is released after the words have landed.
    await this.page.waitForTimeout(1500);
    await waitFor('the title menu', 10, async () => {
      await this.key('Space');
      const screen = await this.page.evaluate(() => window.__screen());
      return screen.some((c) => c === colour(TITLE_BAR));
    });
  }

  async playALittle() {
    await this.key('Enter');
    const start = await waitFor('the worker on the floor', 10, async () => {
      const box = playerBox(await this.page.evaluate(() => window.__screen()));
      return box;
    });
    // The start banner crosses first, nothing moving meanwhile.
    await this.page.waitForTimeout(3000);
    const before = playerBox(await this.page.evaluate(() => window.__screen()));
    await this.key('ArrowLeft', 500);
    const walked = playerBox(await this.page.evaluate(() => window.__screen()));
    if (!before || !walked || walked[0] > before[0] - 4)
      throw new Failure('the worker did not walk left: ' + JSON.stringify(before) + ', then ' + JSON.stringify(walked));
    log('ok    walked left: x %d, then %d (first seen at %d)', before[0], walked[0], start[0]);
    const still = await this.page.evaluate(() => window.__screen());
    const box = playerBox(still);
    const centre = (box[0] + box[2]) >> 1;
    await this.page.keyboard.down('w');
    await this.page.waitForTimeout(300);
    const during = await this.page.evaluate(() => window.__screen());
    await this.page.keyboard.up('w');
    const shots = newBulletPixels(still, during, box[1] - 4, centre - 12, centre + 12);
    if (shots < 4) {
      await this.saveCanvas('shoot-failed');
      throw new Failure('no shot flies up after W was held (' + shots + ' new bullet pixels)');
    }
    log('ok    shot up with W (%d bullet pixels)', shots);
    const rate = await presentRate(this.page, 3);
    this.figures.presentsPerSecondPlay = rate;
    checkRate('play', rate);
    await this.padPausesAndContinues();
    await this.walkIntoABubble();
  }

  // Walking to and fro until a bubble hits: the death's pause and blinds (the game's blocking
  // waits) and the game-over screen, whose NO leads back to the title.
  async walkIntoABubble() {
    const gameOver = async () => (await this.page.evaluate(() => window.__screen()))
      .filter((c) => c === colour(NIGHT)).length > SCREEN_W * SCREEN_H / 2;
    const deadline = Date.now() + 120000;
    for (let i = 0; !(await gameOver()); i++) {
      if (Date.now() > deadline) throw new Failure('no bubble hit the worker in two minutes of walking');
      const key = i % 2 ? 'ArrowLeft' : 'ArrowRight';
      await this.page.keyboard.down(key);
      await this.page.waitForTimeout(1200);
      await this.page.keyboard.up(key);
      await waitFor('the game over', 2.5, gameOver).catch(() => null);
    }
    log('ok    a bubble hit the worker: the game-over screen');
    // Its menu takes keys once it is shown: NO, then the title.
    await waitFor('the title after the game over\'s NO', 20, async () => {
      await this.key('ArrowDown');
      await this.key('Enter');
      await this.page.waitForTimeout(700);
      return !(await gameOver());
    });
  }

  async padButton(index) {
    await this.page.evaluate((i) => window.__padButton(i, true), index);
    await this.page.waitForTimeout(120);
    await this.page.evaluate((i) => window.__padButton(i, false), index);
    await this.page.waitForTimeout(200);
  }

  // A pad plugged in during play becomes the controller: its Start (standard button 9) pauses, as
  // on the desktop, and B (button 1) accepts the pause menu's CONTINUE.
  async padPausesAndContinues() {
    const paused = async () => (await this.page.evaluate(() => window.__screen())).some((c) => c === colour(PAUSE_BAR));
    await this.page.evaluate(() => window.__plugPad());
    await this.page.waitForTimeout(500);
    if (await paused()) throw new Failure('plugging the pad in paused the game');
    await this.padButton(STANDARD_START);
    await waitFor('the pause menu after the pad\'s Start', 5, paused);
    await this.padButton(STANDARD_B);
    await waitFor('play again after the pad\'s B', 5, async () => !(await paused()));
    log('ok    a pad of the standard layout: Start paused, B continued');
  }

  async windowSizeFour() {
    await this.skipToTitleMenu();
    await this.key('ArrowDown');
    await this.key('Enter');
    await this.page.waitForTimeout(400);
    for (const key of ['ArrowDown', 'Enter', 'ArrowDown', 'Enter']) await this.key(key);
    await waitFor('the canvas at size 4', 5, async () => (await this.canvasSize())[0] === SCREEN_W * 4);
    await waitFor('window size 4 stored', 5, async () => (await storedWindowSize(this.page)) === 4);
    const shown = await this.page.evaluate(() => document.getElementById('canvas').style.width);
    log('ok    window size 4: the canvas is %s, shown %s wide, and stored', (await this.canvasSize()).join(' x '), shown);
  }

  async keptAcross(when) {
    const score = await storedHighScore(this.page);
    const size = await storedWindowSize(this.page);
    if (score !== DEMO_FINAL_SCORE || size !== 4)
      throw new Failure(when + ': the stored high score is ' + score + ' and window size ' + size);
    await this.start();
    await waitFor('the canvas at the stored size 4', 5, async () => (await this.canvasSize())[0] === SCREEN_W * 4);
    // A state's visit saves again: what is stored then is what the game read back.
    await this.page.waitForTimeout(1500);
    await this.key('Space');
    await this.page.waitForTimeout(1000);
    const again = await storedHighScore(this.page);
    if (again !== DEMO_FINAL_SCORE) throw new Failure(when + ': the game saved a high score of ' + again + ' after reading it back');
    log('ok    %s: high score %d and window size 4 kept, the canvas %s', when, again, (await this.canvasSize()).join(' x '));
  }

  async quitAndPlayAgain() {
    await this.skipToTitleMenu();
    await this.key('ArrowDown');
    await this.key('ArrowDown');
    await this.key('Enter');
    await waitFor('the card to play again', 10, () => this.page.evaluate(() => window.brewquakePage.state === 'ended' &&
                                                                                 !document.getElementById('again').hidden));
    const status = await this.page.evaluate(() => window.brewquakePage.exitStatus);
    if (status !== 0) throw new Failure('the game ended with status ' + status);
    const presents = await this.page.evaluate(() => window.__presents.length);
    await this.page.click('#again');
    await waitFor('the game again', 10, () => this.page.evaluate((n) => window.__presents.length > n + 30 &&
                                                                           window.brewquakePage.state === 'playing', presents));
    log('ok    QUIT ended the game with status 0; "Play again" started it again');
  }
}

function siteSizes(site) {
  const sizes = {};
  for (const name of ['brewquake.wasm', 'brewquake.js', 'brewquake.data']) {
    const bytes = fs.readFileSync(path.join(site, name));
    sizes[name] = { raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  }
  return sizes;
}

async function main() {
  const args = parseArguments(process.argv);
  const chromium = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => fs.existsSync(p));
  if (!chromium) {
    console.log('SKIP: no chromium');
    process.exit(77);
  }
  fs.rmSync(args.work, { recursive: true, force: true });
  fs.mkdirSync(args.work, { recursive: true });
  const native = readNativeFrames(args.frames);
  if (!native.has(TITLE_STATE) || !native.has(PLAYING_STATE)) throw new Error('the native frames hold no title or play');
  const server = await startServer(args.site);
  const session = new Session(args, native, server);
  session.chromium = chromium;
  let failed = false;
  try {
    await session.open();
    const loadedAt = Date.now();
    await session.load();
    const ready = await session.page.evaluate(() => performance.now());
    await session.start();
    const first = await session.page.evaluate(() => [window.__gestureAt, window.__presents[0]]);
    session.figures.msToStartCard = ready;
    session.figures.msGestureToFirstFrame = first[1] - first[0];
    session.figures.msLoadToFirstFrame = ready + (first[1] - first[0]);
    log('ok    page loaded in %d ms (start card), first frame %d ms after the click: %d ms in all (%d ms by the test clock)',
        Math.round(ready), Math.round(first[1] - first[0]), Math.round(session.figures.msLoadToFirstFrame), Date.now() - loadedAt);
    if (session.figures.msLoadToFirstFrame > 1000) throw new Failure('the first frame came later than 1 s after the page load');
    const size = await session.canvasSize();
    if (size[0] !== SCREEN_W * DEFAULT_SIZE || size[1] !== SCREEN_H * DEFAULT_SIZE)
      throw new Failure('the canvas is ' + size.join(' x ') + ', not the default window size');
    await session.titleMatchesNative();
    const titleRate = await presentRate(session.page, 5);
    session.figures.presentsPerSecondTitle = titleRate;
    checkRate('the title', titleRate);
    await session.soundIsPlaying();
    await session.demoMatchesNative();
    await waitFor('the demo\'s high score stored', 40, async () => (await storedHighScore(session.page)) === DEMO_FINAL_SCORE)
      .catch(async (e) => {
        throw new Failure(e.message + ': score.bin holds ' + JSON.stringify(await storedSave(session.page, 'score.bin')));
      });
    log('ok    the demo\'s high score %d is stored in IndexedDB', DEMO_FINAL_SCORE);
    await session.skipToTitleMenu();
    await session.playALittle();
    await session.windowSizeFour();
    session.noErrors('while playing');

    await session.page.reload();
    await session.load();
    await session.keptAcross('after a reload');
    await session.close();
    await session.open();
    await session.load();
    await session.keptAcross('after a browser restart');
    await session.quitAndPlayAgain();
    session.noErrors('in the whole run');
  } catch (e) {
    failed = true;
    console.log('FAILED: ' + (e instanceof Failure ? e.message : e.stack));
  } finally {
    await session.close().catch(() => {});
    server.server.kill();
  }
  session.figures.sizes = siteSizes(args.site);
  log('figures: %s', JSON.stringify(session.figures, null, 1));
  if (args.figures) fs.writeFileSync(args.figures, JSON.stringify(session.figures, null, 1) + '\n');
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.log('FAILED: ' + e.stack);
  process.exit(1);
});
