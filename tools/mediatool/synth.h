// SPDX-License-Identifier: MIT
// The media tool's synthesiser: one note of one instrument at a time, as the sound effects and the
// music tracks both describe them in assets/. Every note starts from silence and ends in silence, so
// notes can be rendered on their own and added into a mix at any offset (which is also what lets a
// looping track wrap its last notes' tails into its start).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game's mixer runs at this rate and converts nothing when the files already match it.
const int SYNTH_SAMPLE_RATE = 48000;
const int SYNTH_CHANNELS = 2;

enum class Wave { Square, Triangle, Sine, Saw, Noise, Metal };

// One instrument: an oscillator, its envelope and what moves its pitch and tone over a note.
// Times are in seconds, pitches in semitones, frequencies in Hz.
struct Patch {
    Wave wave = Wave::Square;
    double duty = 0.5;      // pulse width of the square wave, 0..1
    double dutyEnd = -1;    // width at the end of the note (negative: no sweep)
    double attack = 0.002;  // envelope: rise to full level
    double decay = 0.1;     //           fall towards the sustain level (time to reach it closely)
    double sustain = 1;     //           level held while the note is held, 0..1
    double release = 0.02;  //           fall to silence after the note is let go
    double volume = 1;
    double pan = 0;  // -1 left .. 1 right
    double slide = 0;  // pitch change over slideTime, semitones
    double slideTime = 0;  // 0: over the held part of the note
    double slideCurve = 1;  // below 1 the slide moves fastest at the start
    double vibratoDepth = 0;  // semitones
    double vibratoRate = 5;   // Hz
    double vibratoDelay = 0;  // vibrato fades in after this time
    std::vector<int> arp;     // semitone offsets cycled through while the note sounds
    double arpStep = 0.05;    // time per arpeggio step
    bool arpOnce = false;     // stay on the last offset instead of cycling
    double lowpass = 0;       // cutoff at the start (0: open)
    double lowpassEnd = -1;   // cutoff at the end of the note (negative: no sweep)
    double highpass = 0;      // cutoff of a gentle high-pass (0: none)
    double detune = 0;        // cents of a second, detuned oscillator (0: single oscillator)
    double gate = 1;          // music: fraction of the written length that the note is held
    double send = 0;          // music: share sent to the track's echo ("send")
};

// Applies one "key value..." line of an instrument description; false (with a reason) for an
// unknown key or a wrong number of values. The lines, the same in sound effects and music:
//   wave square|triangle|sine|saw|noise|metal   (for noise and metal the note's frequency is the
//                                               clock of the noise register: higher is brighter)
//   duty WIDTH [END]          env ATTACK DECAY SUSTAIN RELEASE       volume V        pan P
//   slide SEMITONES [SECONDS [CURVE]]          vibrato DEPTH RATE [DELAY]
//   arp STEP OFFSET...        arp_once STEP OFFSET...                detune CENTS
//   lowpass HZ [END_HZ]       highpass HZ      gate FRACTION         send SHARE
bool applyPatchKey(Patch& patch, const std::vector<std::string>& words, std::string& error);

// Renders one note of `patch` at `frequency`, held for `holdSeconds`, then released. The result is
// mono, starts at zero level and ends at zero level. `seed` makes the noise of each note its own
// while keeping the output the same from run to run.
std::vector<float> renderNote(const Patch& patch, double frequency, double holdSeconds, uint32_t seed);

// Frequency of a note name such as "a4", "c#5" or "eb3" (a4 = 440 Hz); false if it is not one.
bool noteFrequency(const std::string& name, double& frequency);

// Splits a text file into lines of words, dropping comments (from a word that starts with '#') and
// blank lines; each line keeps its number for error messages. False if the file cannot be read.
struct TextLine {
    int number;
    std::vector<std::string> words;
};
bool readWords(const std::string& path, std::vector<TextLine>& lines);

// Number parsing for the asset files: false unless the whole word is a number.
bool parseNumber(const std::string& word, double& value);

// Stereo buffer helpers shared by the sound and music builders.
struct StereoBuffer {
    std::vector<float> left, right;
    size_t frames() const { return left.size(); }
    void resize(size_t frames) {
        left.resize(frames, 0.0f);
        right.resize(frames, 0.0f);
    }
};
// Adds a mono note into the buffer at `offset` with equal-power panning; with `wrap`, samples
// beyond the end continue at the start (for looping tracks), otherwise the buffer grows.
void mixNote(StereoBuffer& out, const std::vector<float>& note, size_t offset, double gain, double pan,
             bool wrap);
// Largest absolute sample of both channels.
float peakLevel(const StereoBuffer& buffer);
