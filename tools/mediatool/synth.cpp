// SPDX-License-Identifier: MIT
// The synthesiser behind every sound effect and music track of the game.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

const double PI = 3.14159265358979323846;
// The decay stage falls by this many time constants over the decay time, close enough to the
// sustain level to count as arrived.
const double DECAY_TIME_CONSTANTS = 5.0;
// Vibrato reaches full depth this long after its delay.
const double VIBRATO_FADE_IN = 0.15;
// The noise generators are 15-bit feedback shift registers, as simple sound chips used them: the
// long sequence sounds like hiss, the short one (tap 6) like a metallic ring.
const uint32_t NOISE_REGISTER_START = 1;
const int NOISE_TAP_LONG = 1;
const int NOISE_TAP_SHORT = 6;

// The pulse, saw and triangle voices are summed from their harmonics, each harmonic only while it lies
// below the top of the band: a high or sliding note then has nothing that folds back from above
// half the sample rate into a harsh tone below it. Harmonics fade out between the two edges (Hz)
// so that a sliding note gains and loses them smoothly.
const double BAND_FULL = 15000.0;
const double BAND_STOP = 20000.0;
// A note below this pitch is summed as if it were this high (a sub-audio voice needs no more).
const double BAND_LOWEST_PITCH = 10.0;

double harmonicGain(double hz) {
    if (hz <= BAND_FULL) return 1.0;
    if (hz >= BAND_STOP) return 0.0;
    double c = std::cos(0.5 * PI * (hz - BAND_FULL) / (BAND_STOP - BAND_FULL));
    return c * c;
}

// A pulse that is high for `duty` of its period, without its average (a narrow pulse is mostly
// low, and that offset would thump): the sum of 4/(n pi) sin(n pi duty) cos(2 pi n (phase - duty/2)).
double bandLimitedPulse(double phase, double freq, double duty) {
    double f = std::max(freq, BAND_LOWEST_PITCH);
    double theta = 2.0 * PI * (phase - 0.5 * duty), step = PI * duty;
    double c1 = std::cos(theta), c0 = 1.0, cn = c1;      // cos(n theta) by its recurrence
    double s1 = std::sin(step), s0 = 0.0, sn = s1;       // sin(n pi duty) likewise
    double twoC = 2.0 * c1, twoS = 2.0 * std::cos(step);
    double sum = 0.0;
    for (int n = 1; n * f < BAND_STOP; ++n) {
        sum += harmonicGain(n * f) * sn * cn / n;
        double cNext = twoC * cn - c0, sNext = twoS * sn - s0;
        c0 = cn, cn = cNext, s0 = sn, sn = sNext;
    }
    return 4.0 / PI * sum;
}

// A saw rising from -1 to 1 over its period: -2/pi times the sum of sin(2 pi n phase) / n.
double bandLimitedSaw(double phase, double freq) {
    double f = std::max(freq, BAND_LOWEST_PITCH);
    double theta = 2.0 * PI * phase;
    double s1 = std::sin(theta), s0 = 0.0, sn = s1, twoC = 2.0 * std::cos(theta);
    double sum = 0.0;
    for (int n = 1; n * f < BAND_STOP; ++n) {
        sum += harmonicGain(n * f) * sn / n;
        double sNext = twoC * sn - s0;
        s0 = sn, sn = sNext;
    }
    return -2.0 / PI * sum;
}

// A triangle at 1 at the start of its period and -1 halfway: 8/pi^2 times the sum over odd n of
// cos(2 pi n phase) / n^2.
double bandLimitedTriangle(double phase, double freq) {
    double f = std::max(freq, BAND_LOWEST_PITCH);
    double theta = 2.0 * PI * phase;
    double c1 = std::cos(theta), c0 = 1.0, cn = c1, twoC = 2.0 * c1;
    double sum = 0.0;
    for (int n = 1; n * f < BAND_STOP; ++n) {
        if (n % 2 == 1) sum += harmonicGain(n * f) * cn / (double(n) * n);
        double cNext = twoC * cn - c0;
        c0 = cn, cn = cNext;
    }
    return 8.0 / (PI * PI) * sum;
}

struct Oscillator {
    double phase = 0;
    uint32_t noise = NOISE_REGISTER_START;
    double noiseOut = 1;

    double next(Wave wave, double freq, double duty) {
        double dt = freq / SYNTH_SAMPLE_RATE;
        double out = 0;
        switch (wave) {
        case Wave::Square:
            out = bandLimitedPulse(phase, freq, duty);
            break;
        case Wave::Saw:
            out = bandLimitedSaw(phase, freq);
            break;
        case Wave::Triangle:
            out = bandLimitedTriangle(phase, freq);
            break;
        case Wave::Sine:
            out = std::sin(2.0 * PI * phase);
            break;
        case Wave::Noise:
        case Wave::Metal:
            out = noiseOut;
            break;
        }
        phase += dt;
        // The noise register steps once per period of its clock, which may be faster than the
        // sample rate.
        while (phase >= 1.0) {
            phase -= 1.0;
            if (wave == Wave::Noise || wave == Wave::Metal) {
                int tap = wave == Wave::Noise ? NOISE_TAP_LONG : NOISE_TAP_SHORT;
                uint32_t bit = (noise ^ (noise >> tap)) & 1u;
                noise = (noise >> 1) | (bit << 14);
                noiseOut = (noise & 1u) ? 1.0 : -1.0;
            }
        }
        return out;
    }
};

double envelope(const Patch& p, double t, double hold) {
    auto held = [&](double u) {
        if (u < p.attack) return p.attack > 0 ? u / p.attack : 1.0;
        double d = u - p.attack;
        if (p.decay <= 0) return p.sustain;
        return p.sustain + (1.0 - p.sustain) * std::exp(-d * DECAY_TIME_CONSTANTS / p.decay);
    };
    if (t < hold) return held(t);
    double level = held(hold);
    if (p.release <= 0) return 0.0;
    double u = (t - hold) / p.release;
    if (u >= 1.0) return 0.0;
    return level * (1.0 - u) * (1.0 - u);
}

// One-pole coefficient for a cutoff in Hz.
double onePole(double cutoff) {
    double c = std::min(cutoff, SYNTH_SAMPLE_RATE * 0.45);
    return 1.0 - std::exp(-2.0 * PI * c / SYNTH_SAMPLE_RATE);
}

}  // namespace

bool parseNumber(const std::string& word, double& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return end && *end == '\0';
}

bool applyPatchKey(Patch& p, const std::vector<std::string>& words, std::string& error) {
    const std::string& key = words[0];
    std::vector<double> v;
    for (size_t i = 1; i < words.size(); ++i) {
        double x;
        if (key == "wave") break;
        if (!parseNumber(words[i], x)) {
            error = "'" + words[i] + "' is not a number";
            return false;
        }
        v.push_back(x);
    }
    auto want = [&](size_t lo, size_t hi) {
        if (v.size() < lo || v.size() > hi) {
            error = "'" + key + "' takes " + std::to_string(lo) +
                    (hi > lo ? " to " + std::to_string(hi) : std::string()) + " values";
            return false;
        }
        return true;
    };
    if (key == "wave") {
        static const struct { const char* name; Wave wave; } waves[] = {
            {"square", Wave::Square}, {"triangle", Wave::Triangle}, {"sine", Wave::Sine},
            {"saw", Wave::Saw},       {"noise", Wave::Noise},       {"metal", Wave::Metal}};
        if (words.size() == 2)
            for (const auto& w : waves)
                if (words[1] == w.name) {
                    p.wave = w.wave;
                    return true;
                }
        error = "'wave' takes one of square, triangle, sine, saw, noise, metal";
        return false;
    }
    if (key == "duty") {
        if (!want(1, 2)) return false;
        p.duty = v[0];
        p.dutyEnd = v.size() > 1 ? v[1] : -1;
    } else if (key == "env") {
        if (!want(4, 4)) return false;
        p.attack = v[0];
        p.decay = v[1];
        p.sustain = v[2];
        p.release = v[3];
    } else if (key == "volume") {
        if (!want(1, 1)) return false;
        p.volume = v[0];
    } else if (key == "pan") {
        if (!want(1, 1)) return false;
        p.pan = v[0];
    } else if (key == "slide") {
        if (!want(1, 3)) return false;
        p.slide = v[0];
        p.slideTime = v.size() > 1 ? v[1] : 0;
        p.slideCurve = v.size() > 2 ? v[2] : 1;
    } else if (key == "vibrato") {
        if (!want(2, 3)) return false;
        p.vibratoDepth = v[0];
        p.vibratoRate = v[1];
        p.vibratoDelay = v.size() > 2 ? v[2] : 0;
    } else if (key == "arp" || key == "arp_once") {
        if (v.size() < 2) {
            error = "'" + key + "' takes a step time and at least one offset";
            return false;
        }
        p.arpStep = v[0];
        p.arp.assign(v.begin() + 1, v.end());
        p.arpOnce = key == "arp_once";
    } else if (key == "lowpass") {
        if (!want(1, 2)) return false;
        p.lowpass = v[0];
        p.lowpassEnd = v.size() > 1 ? v[1] : -1;
    } else if (key == "highpass") {
        if (!want(1, 1)) return false;
        p.highpass = v[0];
    } else if (key == "detune") {
        if (!want(1, 1)) return false;
        p.detune = v[0];
    } else if (key == "gate") {
        if (!want(1, 1)) return false;
        p.gate = v[0];
    } else if (key == "send") {
        if (!want(1, 1)) return false;
        p.send = v[0];
    } else {
        error = "unknown key '" + key + "'";
        return false;
    }
    return true;
}

std::vector<float> renderNote(const Patch& p, double frequency, double hold, uint32_t seed) {
    const double sr = SYNTH_SAMPLE_RATE;
    double total = hold + std::max(0.0, p.release);
    size_t n = static_cast<size_t>(std::ceil(total * sr)) + 1;
    std::vector<float> out(n, 0.0f);

    Oscillator a, b;
    a.noise = NOISE_REGISTER_START + (seed % 0x7ffe);
    b.noise = NOISE_REGISTER_START + ((seed * 7919u + 13u) % 0x7ffe);
    b.phase = 0.31;  // the detuned twin starts out of step so the pair does not cancel at first
    double slideTime = p.slideTime > 0 ? p.slideTime : std::max(hold, 1.0 / sr);
    double lp1 = 0, lp2 = 0, hp = 0;
    double detuneRatio = std::pow(2.0, p.detune / 1200.0);

    for (size_t i = 0; i < n; ++i) {
        double t = i / sr;
        double semis = 0;
        if (p.slide != 0) {
            double u = std::min(t / slideTime, 1.0);
            semis += p.slide * std::pow(u, p.slideCurve);
        }
        if (!p.arp.empty()) {
            size_t step = static_cast<size_t>(t / p.arpStep);
            step = p.arpOnce ? std::min(step, p.arp.size() - 1) : step % p.arp.size();
            semis += p.arp[step];
        }
        if (p.vibratoDepth > 0 && t > p.vibratoDelay) {
            double fade = std::min((t - p.vibratoDelay) / VIBRATO_FADE_IN, 1.0);
            semis += fade * p.vibratoDepth * std::sin(2.0 * PI * p.vibratoRate * (t - p.vibratoDelay));
        }
        double f = frequency * std::pow(2.0, semis / 12.0);
        double duty = p.duty;
        if (p.dutyEnd >= 0) duty += (p.dutyEnd - p.duty) * std::min(t / total, 1.0);
        double x = a.next(p.wave, f, duty);
        if (p.detune != 0) x = 0.5 * (x + b.next(p.wave, f * detuneRatio, duty));

        if (p.lowpass > 0) {
            double cutoff = p.lowpass;
            if (p.lowpassEnd > 0) cutoff = p.lowpass * std::pow(p.lowpassEnd / p.lowpass, t / total);
            double k = onePole(cutoff);
            lp1 += k * (x - lp1);
            lp2 += k * (lp1 - lp2);
            x = lp2;
        }
        if (p.highpass > 0) {
            hp += onePole(p.highpass) * (x - hp);
            x -= hp;
        }
        out[i] = static_cast<float>(x * envelope(p, t, hold) * p.volume);
    }
    out.back() = 0.0f;
    return out;
}

bool noteFrequency(const std::string& name, double& frequency) {
    static const int semitoneOf[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g from c
    if (name.size() < 2) return false;
    char letter = name[0];
    if (letter < 'a' || letter > 'g') return false;
    int semis = semitoneOf[letter - 'a'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semis;
        ++i;
    } else if (name[i] == 'b' && i + 1 < name.size()) {
        --semis;
        ++i;
    }
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return false;
    int octave = name[i] - '0';
    int midi = 12 * (octave + 1) + semis;
    frequency = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

bool readWords(const std::string& path, std::vector<TextLine>& lines) {
    std::ifstream in(path);
    if (!in) return false;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        // A comment starts with a '#' that begins a word; inside a word it is a sharp (g#5).
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '#' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t')) {
                text.erase(i);
                break;
            }
        std::istringstream words(text);
        TextLine line{number, {}};
        std::string w;
        while (words >> w) line.words.push_back(w);
        if (!line.words.empty()) lines.push_back(line);
    }
    return true;
}

void mixNote(StereoBuffer& out, const std::vector<float>& note, size_t offset, double gain, double pan,
             bool wrap) {
    double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * PI / 4.0;
    float gl = static_cast<float>(gain * std::cos(angle) * std::sqrt(2.0));
    float gr = static_cast<float>(gain * std::sin(angle) * std::sqrt(2.0));
    if (!wrap && offset + note.size() > out.frames()) out.resize(offset + note.size());
    size_t frames = out.frames();
    if (frames == 0) return;
    for (size_t i = 0; i < note.size(); ++i) {
        size_t at = (offset + i) % frames;
        out.left[at] += note[i] * gl;
        out.right[at] += note[i] * gr;
    }
}

float peakLevel(const StereoBuffer& buffer) {
    float peak = 0;
    for (size_t i = 0; i < buffer.frames(); ++i)
        peak = std::max({peak, std::fabs(buffer.left[i]), std::fabs(buffer.right[i])});
    return peak;
}
