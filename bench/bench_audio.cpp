// SPDX-License-Identifier: MIT
// The mixer's costs: one callback with everything playing (on the audio thread, against the
// 21.3 ms a 1024-frame buffer lasts), loading a minute of music (on the main thread, while a
// state's media load) and streaming it (on the decoder thread, against the minute it lasts).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "alloc_hook.h"
#include "audio/vesk_audio.h"
#include "support/audio_fixtures.h"

namespace {

const int BUFFER_BYTES = VA_BUFFER_FRAMES * VA_DEVICE_CHANNELS * int(sizeof(Sint16));
const double BUFFER_SECONDS = double(VA_BUFFER_FRAMES) / VA_DEVICE_FREQ;
const int TRACK_SECONDS = 60;

// A chord with some noise on top, so the encoder spends bits as it would on real music.
std::vector<Sint16> musicLike(int seconds) {
    const int frames = seconds * VA_DEVICE_FREQ;
    std::vector<Sint16> out(size_t(frames) * VA_DEVICE_CHANNELS);
    Uint32 noise = 12345;
    for (int i = 0; i < frames; i++) {
        const double t = double(i) / VA_DEVICE_FREQ;
        const double chord = std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277.2 * t) + std::sin(2 * M_PI * 329.6 * t);
        for (int c = 0; c < VA_DEVICE_CHANNELS; c++) {
            noise = noise * 1664525u + 1013904223u;
            const double n = (double(noise >> 16) / 32768.0 - 1.0) * 0.15;
            out[size_t(i) * VA_DEVICE_CHANNELS + c] = Sint16(std::lround((chord / 3 * 0.6 + n) * 32767));
        }
    }
    return out;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

VA_Sound_t* soundOf(const std::vector<Sint16>& values) {
    const size_t bytes = values.size() * sizeof(Sint16);
    VA_Sound_t* sound = new VA_Sound_t{Uint32(bytes), static_cast<Uint8*>(SDL_malloc(bytes))};
    memcpy(sound->buffer, values.data(), bytes);
    return sound;
}

// A track file of musicLike, written once per benchmark.
std::string trackOf(int seconds) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("brewquake-bench-" + std::to_string(seconds) + "s.ogg")).string();
    return writeOgg(path, VA_DEVICE_FREQ, VA_DEVICE_CHANNELS, musicLike(seconds)) ? path : "";
}

void BM_CallbackMusicAndFiveSounds(benchmark::State& state) {
    const std::string path = trackOf(10);
    VA_Music_t* track = VA_LoadMusic(path.c_str());
    VA_PlayMusic(track, -1);
    // Sounds of different lengths, looping, so loop points fall into some buffers.
    std::vector<VA_Sound_t*> sounds;
    for (int k = 0; k < VA_MAX_CHANNELS; k++) {
        sounds.push_back(soundOf(sineTone(VA_DEVICE_FREQ, VA_DEVICE_CHANNELS, 3000 + 1700 * k, 500 + 100 * k, 9000)));
        VA_PlaySound(sounds.back(), -1);
    }
    std::vector<Uint8> stream(static_cast<size_t>(BUFFER_BYTES));
    std::size_t allocations = 0;
    double mixing = 0.0;
    for (auto _ : state) {
        VA_FillMusicRing();  // the decoder thread's part, not timed
        AllocationScope heap;
        const auto start = std::chrono::steady_clock::now();
        audioCallback(nullptr, stream.data(), BUFFER_BYTES);
        const double seconds = secondsSince(start);
        allocations += heap.count();
        benchmark::DoNotOptimize(stream.data());
        benchmark::ClobberMemory();
        state.SetIterationTime(seconds);
        mixing += seconds;
    }
    state.counters["allocs_per_callback"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    // Wall time of one callback over the time its buffer lasts (the console shows 1.5m for 0.0015).
    state.counters["buffer_share"] = mixing / double(state.iterations()) / BUFFER_SECONDS;
    for (int k = 0; k < VA_MAX_CHANNELS; k++)
        if (VA_GetChannelState(k) != VA_CHANNEL_PLAYING) state.SkipWithError("a channel stopped");
    VA_StopChannel(VA_ALL_CHANNELS);
    for (VA_Sound_t* s : sounds) VA_DeleteSound(s);
    VA_DeleteMusic(track);
    std::filesystem::remove(path);
}
BENCHMARK(BM_CallbackMusicAndFiveSounds)->Unit(benchmark::kMicrosecond)->UseManualTime();

// Opening and checking a minute of music, then releasing it: what a state's load and release spend
// on a track.
void BM_LoadMinuteOfMusic(benchmark::State& state) {
    const std::string path = trackOf(TRACK_SECONDS);
    if (path.empty()) {
        state.SkipWithError("cannot write the track");
        return;
    }
    for (auto _ : state) {
        VA_Music_t* music = VA_LoadMusic(path.c_str());
        if (music->samples != TRACK_SECONDS * VA_DEVICE_FREQ) state.SkipWithError("the track did not open");
        VA_DeleteMusic(music);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadMinuteOfMusic)->Unit(benchmark::kMillisecond);

// Streaming a minute of music through the ring as the decoder thread does, buffer by buffer.
void BM_StreamMinuteOfMusic(benchmark::State& state) {
    const std::string path = trackOf(TRACK_SECONDS);
    VA_Music_t* music = VA_LoadMusic(path.c_str());
    std::vector<Uint8> stream(static_cast<size_t>(BUFFER_BYTES));
    const int buffers = TRACK_SECONDS * VA_DEVICE_FREQ / VA_BUFFER_FRAMES;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        VA_PlayMusic(music, 0);
        for (int b = 0; b < buffers; b++) {
            VA_FillMusicRing();
            audioCallback(nullptr, stream.data(), BUFFER_BYTES);
        }
        if (VA_GetMusicState() != VA_MUSIC_PLAYING) state.SkipWithError("the track ended early");
    }
    // Seconds of music streamed per second spent: the margin the decoder thread has.
    state.counters["x_real_time"] = double(state.iterations()) * TRACK_SECONDS / secondsSince(start);
    VA_StopMusic();
    VA_DeleteMusic(music);
    std::filesystem::remove(path);
}
BENCHMARK(BM_StreamMinuteOfMusic)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
