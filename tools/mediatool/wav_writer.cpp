// SPDX-License-Identifier: MIT
// The sound effects are plain PCM WAV files in the game's own mixing format, so loading them
// converts nothing.
#include "wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Turns a float stereo mix into interleaved 16-bit samples, and wraps such samples in a WAV header
// to write them to disk. The whole file image is built in memory before the file is opened, so the
// header sizes come from the sample count and need no seeking back.
const int BITS_PER_SAMPLE = 16;
const uint16_t WAV_FORMAT_PCM = 1;
const uint32_t WAV_FMT_CHUNK_SIZE = 16;

// Low byte first, as RIFF requires, whatever the host's byte order; put32 relies on this by
// sending its low half first.
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}
void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<int16_t> toPcm16(const StereoBuffer& buffer) {
    std::vector<int16_t> pcm(buffer.frames() * 2);
    auto convert = [](float x) {
        // Clamping comes before scaling so the result fits in 16 bits: -1.0 gives -32767, and 0.5
        // gives 16383.5, rounded to 16384.
        double v = std::clamp(static_cast<double>(x), -1.0, 1.0) * 32767.0;
        return static_cast<int16_t>(std::lround(v));
    };
    for (size_t i = 0; i < buffer.frames(); ++i) {
        // The frame count comes from the left channel, so the right must be at least as long.
        pcm[2 * i] = convert(buffer.left[i]);
        pcm[2 * i + 1] = convert(buffer.right[i]);
    }
    return pcm;
}

bool writeWav(const std::string& path, const std::vector<int16_t>& samples) {
    const uint32_t blockAlign = SYNTH_CHANNELS * BITS_PER_SAMPLE / 8;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    // Counts everything after this field: one stereo frame has 4 data bytes, giving 4 + 24 + 12 =
    // 40 in a 48-byte file.
    put32(out, 4 + (8 + WAV_FMT_CHUNK_SIZE) + (8 + dataBytes));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, WAV_FMT_CHUNK_SIZE);
    put16(out, WAV_FORMAT_PCM);
    put16(out, SYNTH_CHANNELS);
    put32(out, SYNTH_SAMPLE_RATE);
    put32(out, SYNTH_SAMPLE_RATE * blockAlign);
    put16(out, static_cast<uint16_t>(blockAlign));
    put16(out, BITS_PER_SAMPLE);
    putTag(out, "data");
    put32(out, dataBytes);
    for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Closing flushes buffered data and can fail after a full fwrite; it stands first so that a
    // short write still closes the file.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}
