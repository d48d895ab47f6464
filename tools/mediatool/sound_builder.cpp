// SPDX-License-Identifier: MIT
// Sound effects: every assets/sound/NAME.sfx becomes media/sound/NAME.wav.
//
// A .sfx file is a list of layers, each a synthesiser patch (see synth.h) started at a time and held
// for a time; the layers are added, the sum is faded in and out over a few milliseconds so that no
// effect clicks when the mixer starts or ends it, and brought to the common peak level. A layer is
// the line "layer" followed by patch lines and these:
//   freq HZ | note NAME       its pitch (a4 = 440 Hz)
//   hold SECONDS              how long the note is held before its release
//   delay SECONDS             when it starts
//   repeat COUNT INTERVAL [GAIN [SEMITONES]]   sounds again, each time quieter and higher
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "mediatool.h"
#include "synth.h"
#include "wav_writer.h"

namespace fs = std::filesystem;

namespace {

// Every effect peaks at -1 dBFS.
const double SOUND_PEAK = 0.891;
const double SOUND_FADE_IN_SECONDS = 0.002;
const double SOUND_FADE_OUT_SECONDS = 0.006;
const double SOUND_MAX_SECONDS = 1.5;
// Corner of the high-pass that keeps every effect centred on zero: far below anything a speaker
// plays, it only takes out the offset that low noise and lopsided layers leave.
const double SOUND_DC_BLOCK_HZ = 20.0;

struct Layer {
    Patch patch;
    double frequency = 440;
    double hold = 0.1;   // seconds the note is held before its release
    double delay = 0;    // seconds from the start of the effect
    int repeats = 1;     // the layer sounds this many times...
    double interval = 0; // ...this far apart
    double repeatGain = 1;  // each repeat at this share of the one before
    double repeatShift = 0;  // and this many semitones higher
};

bool parseSound(const std::string& path, std::vector<Layer>& layers) {
    std::vector<TextLine> lines;
    if (!readWords(path, lines)) {
        std::fprintf(stderr, "%s: cannot read\n", path.c_str());
        return false;
    }
    for (const TextLine& line : lines) {
        const auto& w = line.words;
        auto fail = [&](const std::string& why) {
            std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), line.number, why.c_str());
            return false;
        };
        if (w[0] == "layer") {
            layers.emplace_back();
            continue;
        }
        if (layers.empty()) return fail("a 'layer' line must come first");
        Layer& layer = layers.back();
        std::vector<double> v;
        for (size_t i = 1; i < w.size(); ++i) {
            double x;
            if (parseNumber(w[i], x)) v.push_back(x);
        }
        if (w[0] == "freq" || w[0] == "note") {
            if (w.size() != 2) return fail("'" + w[0] + "' takes one value");
            bool ok = w[0] == "freq" ? parseNumber(w[1], layer.frequency) : noteFrequency(w[1], layer.frequency);
            if (!ok) return fail("bad pitch '" + w[1] + "'");
        } else if (w[0] == "hold" || w[0] == "delay") {
            if (w.size() != 2 || v.size() != 1) return fail("'" + w[0] + "' takes one number");
            (w[0] == "hold" ? layer.hold : layer.delay) = v[0];
        } else if (w[0] == "repeat") {
            if (w.size() < 3 || w.size() > 5 || v.size() != w.size() - 1)
                return fail("'repeat' takes a count, an interval, and optionally a gain and a shift");
            layer.repeats = static_cast<int>(v[0]);
            layer.interval = v[1];
            if (v.size() > 2) layer.repeatGain = v[2];
            if (v.size() > 3) layer.repeatShift = v[3];
        } else {
            std::string error;
            if (!applyPatchKey(layer.patch, w, error)) return fail(error);
        }
    }
    if (layers.empty()) {
        std::fprintf(stderr, "%s: no layers\n", path.c_str());
        return false;
    }
    return true;
}

StereoBuffer renderSound(const std::vector<Layer>& layers) {
    StereoBuffer out;
    uint32_t seed = 1;
    for (const Layer& layer : layers) {
        double gain = 1;
        for (int r = 0; r < layer.repeats; ++r) {
            double f = layer.frequency * std::pow(2.0, r * layer.repeatShift / 12.0);
            std::vector<float> note = renderNote(layer.patch, f, layer.hold, seed++);
            size_t offset = static_cast<size_t>(std::lround((layer.delay + r * layer.interval) * SYNTH_SAMPLE_RATE));
            mixNote(out, note, offset, gain, layer.patch.pan, false);
            gain *= layer.repeatGain;
        }
    }
    const float keep = static_cast<float>(std::exp(-2.0 * 3.14159265358979323846 * SOUND_DC_BLOCK_HZ / SYNTH_SAMPLE_RATE));
    for (std::vector<float>* channel : {&out.left, &out.right}) {
        float before = 0.0f, passed = 0.0f;
        for (float& x : *channel) {
            passed = x - before + keep * passed;
            before = x;
            x = passed;
        }
    }
    // Quiet tail samples that the envelopes left are trimmed, then the level is set.
    size_t end = out.frames();
    while (end > 0 && std::fabs(out.left[end - 1]) < 1e-5f && std::fabs(out.right[end - 1]) < 1e-5f) --end;
    out.resize(end);
    size_t fadeIn = static_cast<size_t>(SOUND_FADE_IN_SECONDS * SYNTH_SAMPLE_RATE);
    size_t fadeOut = static_cast<size_t>(SOUND_FADE_OUT_SECONDS * SYNTH_SAMPLE_RATE);
    for (size_t i = 0; i < end; ++i) {
        float g = 1.0f;
        if (i < fadeIn) g *= static_cast<float>(i) / fadeIn;
        if (end - 1 - i < fadeOut) g *= static_cast<float>(end - 1 - i) / fadeOut;
        out.left[i] *= g;
        out.right[i] *= g;
    }
    float peak = peakLevel(out);
    float gain = peak > 0 ? static_cast<float>(SOUND_PEAK / peak) : 1.0f;
    for (size_t i = 0; i < end; ++i) {
        out.left[i] *= gain;
        out.right[i] *= gain;
    }
    return out;
}

}  // namespace

bool buildSounds(const std::string& assetsDir, const std::string& mediaDir) {
    const fs::path source = fs::path(assetsDir) / "sound";
    const fs::path target = fs::path(mediaDir) / "sound";
    std::error_code ec;
    fs::create_directories(target, ec);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(source, ec))
        if (entry.path().extension() == ".sfx") files.push_back(entry.path());
    if (ec || files.empty()) {
        std::fprintf(stderr, "no sound sources in %s\n", source.c_str());
        return false;
    }
    std::sort(files.begin(), files.end());
    bool ok = true;
    for (const fs::path& file : files) {
        std::vector<Layer> layers;
        if (!parseSound(file.string(), layers)) {
            ok = false;
            continue;
        }
        StereoBuffer sound = renderSound(layers);
        double seconds = static_cast<double>(sound.frames()) / SYNTH_SAMPLE_RATE;
        if (seconds > SOUND_MAX_SECONDS)
            std::fprintf(stderr, "%s: warning: %.2f s is long for an effect\n", file.c_str(), seconds);
        fs::path wav = target / (file.stem().string() + ".wav");
        ok = writeWav(wav.string(), toPcm16(sound)) && ok;
    }
    return ok;
}
