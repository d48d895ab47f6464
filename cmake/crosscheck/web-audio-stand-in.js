// SPDX-License-Identifier: MIT
// What SDL's emscripten audio driver needs of a browser's Web Audio, for sdl_check under node
// (node -r web-audio-stand-in.js sdl_check.js): an AudioContext whose script processor node
// buffers are filled on request. process() runs one buffer through SDL and the program's
// callback, and returns how many of its samples are not silent.
'use strict';
let processor = null;
globalThis.document = { getElementById: () => null, addEventListener: () => {} };
// SDL looks for a microphone too; none is offered.
if (typeof navigator === 'undefined') globalThis.navigator = {};
globalThis.AudioContext = class {
  constructor() { this.sampleRate = 48000; this.state = 'running'; this.destination = {}; }
  createScriptProcessor(frames, inputs, channels) {
    processor = { frames, channels, onaudioprocess: null, connect() {}, disconnect() {} };
    return processor;
  }
  resume() { return Promise.resolve(); }
  close() { return Promise.resolve(); }
};
globalThis.webAudioStandIn = {
  process() {
    if (!processor || !processor.onaudioprocess) return 0;
    const data = Array.from({ length: processor.channels }, () => new Float32Array(processor.frames));
    processor.onaudioprocess({
      outputBuffer: { numberOfChannels: processor.channels, getChannelData: (c) => data[c] },
    });
    return data.reduce((n, samples) => n + samples.filter((s) => s !== 0).length, 0);
  },
};
