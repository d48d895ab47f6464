// SPDX-License-Identifier: MIT
// The mixer: the callback is driven by hand on a buffer for the exact mixing rules, the loaders
// read WAV and Ogg files written here, and one test runs the real audio thread against the main
// thread (also built under ThreadSanitizer by `make test-tsan`).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// g++ names the sanitizers with macros, clang only answers __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SANITIZED_BUILD 1
#endif
#endif
#ifndef SANITIZED_BUILD
#define SANITIZED_BUILD 0
#endif

#include "audio/vesk_audio.h"
#include "support/audio_fixtures.h"
#include "support/headless.h"

namespace {

const int BUFFER_VALUES = VA_BUFFER_FRAMES * VA_DEVICE_CHANNELS;  // 16-bit values in one device buffer
const int BUFFER_BYTES = BUFFER_VALUES * int(sizeof(Sint16));

// One device buffer, asked for as the audio thread does. It starts out as noise so a value the
// callback forgets to write shows.
std::vector<Sint16> pull() {
    std::vector<Sint16> out(BUFFER_VALUES, Sint16(0x5a5a));
    audioCallback(nullptr, reinterpret_cast<Uint8*>(out.data()), BUFFER_BYTES);
    return out;
}

// 1, 2, 3 ... times step: every value differs, so a gap (0) or a repeated sample shows.
std::vector<Sint16> ramp(int values, int step = 1) {
    std::vector<Sint16> out(static_cast<size_t>(values));
    for (int i = 0; i < values; i++) out[size_t(i)] = Sint16((i + 1) * step);
    return out;
}

// Records as the loaders make them, from values already in the device format.
VA_Sound_t* makeSound(const std::vector<Sint16>& values) {
    const size_t bytes = values.size() * sizeof(Sint16);
    VA_Sound_t* sound = new VA_Sound_t{Uint32(bytes), static_cast<Uint8*>(SDL_malloc(bytes))};
    if (bytes > 0) memcpy(sound->buffer, values.data(), bytes);
    return sound;
}

VA_Music_t* makeMusic(const std::vector<Sint16>& values) {
    const size_t bytes = values.size() * sizeof(Sint16);
    VA_Music_t* music = new VA_Music_t{Sint32(values.size() / VA_DEVICE_CHANNELS), 0, 0,
                                       static_cast<Sint16*>(SDL_malloc(bytes)), VA_MUSIC_STOPPED};
    if (bytes > 0) memcpy(music->output, values.data(), bytes);
    return music;
}

// Every test starts with free channels and no current track, and frees what it made.
class Mixer : public ::testing::Test {
protected:
    void SetUp() override { VA_StopChannel(VA_ALL_CHANNELS); }
    void TearDown() override {
        VA_StopChannel(VA_ALL_CHANNELS);
        for (VA_Sound_t* s : mSounds) VA_DeleteSound(s);
        for (VA_Music_t* m : mTracks) VA_DeleteMusic(m);
    }
    VA_Sound_t* sound(const std::vector<Sint16>& values) { return keep(makeSound(values)); }
    VA_Music_t* music(const std::vector<Sint16>& values) { return keep(makeMusic(values)); }
    VA_Sound_t* keep(VA_Sound_t* s) { mSounds.push_back(s); return s; }
    VA_Music_t* keep(VA_Music_t* m) { mTracks.push_back(m); return m; }

    std::vector<VA_Sound_t*> mSounds;
    std::vector<VA_Music_t*> mTracks;
};

struct PassCase {
    const char* name;
    int frames;  // length of the track or sound in sample frames
    int loop;
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

const PassCase PASS_CASES[] = {
    {"OnceLongerThanABuffer", 1500, 0},
    {"TwiceLongerThanABuffer", 1500, 1},
    {"ThreeTimesLongerThanABuffer", 1500, 2},
    {"TwiceExactlyOneBuffer", VA_BUFFER_FRAMES, 1},
    {"OnceShorterThanABuffer", 300, 0},
    {"FourTimesShorterThanABuffer", 300, 3},
    {"ManyPassesInOneBuffer", 100, 25},
    {"ForEverShorterThanABuffer", 300, -1},
    {"ForEverLongerThanABuffer", 1500, -1},
};

// What the device should receive: the data (loop + 1) times end to end, then silence; or the
// data for ever.
std::vector<Sint16> expectedPasses(const std::vector<Sint16>& data, int loop, size_t values) {
    std::vector<Sint16> out;
    for (int pass = 0; out.size() < values && (loop < 0 || pass <= loop); pass++)
        out.insert(out.end(), data.begin(), data.end());
    out.resize(values, 0);
    return out;
}

// Buffers enough to hear every pass and the silence after it.
int buffersFor(const PassCase& c) {
    const int passes = c.loop < 0 ? 4 : c.loop + 1;
    return passes * c.frames / VA_BUFFER_FRAMES + 2;
}

class MixerPasses : public Mixer, public ::testing::WithParamInterface<PassCase> {};

TEST_P(MixerPasses, MusicPlaysLoopPlusOneTimesJoinedWithoutGapThenStops) {
    const PassCase& c = GetParam();
    const std::vector<Sint16> data = ramp(c.frames * VA_DEVICE_CHANNELS);
    VA_Music_t* track = music(data);
    VA_PlayMusic(track, c.loop);

    const long trackBytes = long(data.size() * sizeof(Sint16)) * (c.loop + 1);
    std::vector<Sint16> heard;
    for (int b = 1; b <= buffersFor(c); b++) {
        const std::vector<Sint16> buffer = pull();
        heard.insert(heard.end(), buffer.begin(), buffer.end());
        // The last pass ends when a buffer asks for more than is left; a pass that ends exactly
        // at the end of a buffer stops with the next one.
        const bool ended = c.loop >= 0 && long(b) * BUFFER_BYTES > trackBytes;
        ASSERT_EQ(VA_GetMusicState(), ended ? VA_MUSIC_STOPPED : VA_MUSIC_PLAYING) << "after buffer " << b;
    }
    EXPECT_EQ(heard, expectedPasses(data, c.loop, heard.size()));
    if (c.loop >= 0) {
        EXPECT_EQ(track->pos, 0);
    }
}

TEST_P(MixerPasses, SoundPlaysLoopPlusOneTimesAtHalfLevelThenFreesItsChannel) {
    const PassCase& c = GetParam();
    const int channel = VA_PlaySound(sound(ramp(c.frames * VA_DEVICE_CHANNELS, 2)), c.loop);
    const std::vector<Sint16> halfLevel = ramp(c.frames * VA_DEVICE_CHANNELS);

    const long soundBytes = long(halfLevel.size() * sizeof(Sint16)) * (c.loop + 1);
    std::vector<Sint16> heard;
    for (int b = 1; b <= buffersFor(c); b++) {
        const std::vector<Sint16> buffer = pull();
        heard.insert(heard.end(), buffer.begin(), buffer.end());
        const bool ended = c.loop >= 0 && long(b) * BUFFER_BYTES > soundBytes;
        ASSERT_EQ(VA_GetChannelState(channel), ended ? VA_CHANNEL_FREE : VA_CHANNEL_PLAYING) << "after buffer " << b;
    }
    EXPECT_EQ(heard, expectedPasses(halfLevel, c.loop, heard.size()));
}

INSTANTIATE_TEST_SUITE_P(Lengths, MixerPasses, ::testing::ValuesIn(PASS_CASES),
                         [](const ::testing::TestParamInfo<PassCase>& info) { return info.param.name; });

TEST_F(Mixer, SixthSoundCutsOffChannelZeroAndFreedChannelsAreReusedLowestFirst) {
    // Sound k mixes in as 2^(k+1), so the sum names the channels that play.
    std::vector<VA_Sound_t*> sounds;
    for (int k = 0; k < 6; k++) sounds.push_back(sound(std::vector<Sint16>(4 * BUFFER_VALUES, Sint16(4 << k))));

    for (int k = 0; k < 5; k++) EXPECT_EQ(VA_PlaySound(sounds[size_t(k)], 0), k);
    EXPECT_EQ(pull(), std::vector<Sint16>(BUFFER_VALUES, 2 + 4 + 8 + 16 + 32));

    EXPECT_EQ(VA_PlaySound(sounds[5], 0), 0);
    EXPECT_EQ(pull(), std::vector<Sint16>(BUFFER_VALUES, 64 + 4 + 8 + 16 + 32));

    // A paused channel is not free.
    VA_StopChannel(3);
    VA_PauseChannel(1);
    EXPECT_EQ(VA_PlaySound(sounds[0], 0), 3);
    EXPECT_EQ(pull(), std::vector<Sint16>(BUFFER_VALUES, 64 + 8 + 2 + 32));
}

TEST_F(Mixer, SoundsAddAtHalfLevelOntoMusicAtFullLevelWithClipping) {
    struct Case {
        Sint16 music;
        std::vector<Sint16> sounds;  // on channels 0, 1 ...
        Sint16 expected;
    };
    const Case cases[] = {
        {0, {1000}, 500},
        {1000, {1000, 1000}, 2000},
        {-1000, {-1000}, -1500},
        {30000, {20000}, 32767},
        {-30000, {-20000}, -32768},
        {0, {32766, 32766, 32766, 32766, 32766}, 32767},
        // The platform clips after every channel, in channel order.
        {30000, {20000, -20000}, 22767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << ", first sound " << c.sounds[0]);
        VA_PlayMusic(music(std::vector<Sint16>(2 * BUFFER_VALUES, c.music)), 0);
        for (Sint16 v : c.sounds) VA_PlaySound(sound(std::vector<Sint16>(2 * BUFFER_VALUES, v)), 0);
        EXPECT_EQ(pull(), std::vector<Sint16>(BUFFER_VALUES, c.expected));
        VA_StopChannel(VA_ALL_CHANNELS);
    }
}

TEST_F(Mixer, PausedMusicIsSilentAndResumesWhereItStopped) {
    const std::vector<Sint16> data = ramp(3 * BUFFER_VALUES);
    VA_Music_t* track = music(data);
    VA_PlayMusic(track, 0);
    EXPECT_EQ(pull(), std::vector<Sint16>(data.begin(), data.begin() + BUFFER_VALUES));

    VA_PauseMusic();
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_PAUSED);
    EXPECT_EQ(pull(), std::vector<Sint16>(BUFFER_VALUES, 0));
    EXPECT_EQ(track->pos, BUFFER_VALUES);

    VA_ResumeMusic();
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_PLAYING);
    EXPECT_EQ(pull(), std::vector<Sint16>(data.begin() + BUFFER_VALUES, data.begin() + 2 * BUFFER_VALUES));

    // Stopping rewinds; resuming a stopped track plays it on from the start.
    VA_StopMusic();
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_STOPPED);
    EXPECT_EQ(track->pos, 0);
    EXPECT_EQ(pull(), std::vector<Sint16>(BUFFER_VALUES, 0));
    VA_ResumeMusic();
    EXPECT_EQ(pull(), std::vector<Sint16>(data.begin(), data.begin() + BUFFER_VALUES));
}

TEST_F(Mixer, PlayingAnotherTrackStopsAndRewindsTheFirstAndReplayingRestarts) {
    const std::vector<Sint16> first = ramp(3 * BUFFER_VALUES);
    const std::vector<Sint16> second = ramp(3 * BUFFER_VALUES, -1);
    VA_Music_t* a = music(first);
    VA_Music_t* b = music(second);
    VA_PlayMusic(a, -1);
    pull();
    VA_PlayMusic(b, 0);
    EXPECT_EQ(a->state, VA_MUSIC_STOPPED);
    EXPECT_EQ(a->pos, 0);
    EXPECT_EQ(pull(), std::vector<Sint16>(second.begin(), second.begin() + BUFFER_VALUES));
    VA_PlayMusic(b, 0);
    EXPECT_EQ(pull(), std::vector<Sint16>(second.begin(), second.begin() + BUFFER_VALUES));
}

TEST_F(Mixer, PausedChannelIsSilentAndResumesWhereItStopped) {
    const std::vector<Sint16> halfLevel = ramp(3 * BUFFER_VALUES);
    const int channel = VA_PlaySound(sound(ramp(3 * BUFFER_VALUES, 2)), 0);
    EXPECT_EQ(pull(), std::vector<Sint16>(halfLevel.begin(), halfLevel.begin() + BUFFER_VALUES));

    VA_PauseChannel(channel);
    EXPECT_EQ(VA_GetChannelState(channel), VA_CHANNEL_PAUSED);
    EXPECT_EQ(pull(), std::vector<Sint16>(BUFFER_VALUES, 0));

    VA_ResumeChannel(channel);
    EXPECT_EQ(VA_GetChannelState(channel), VA_CHANNEL_PLAYING);
    EXPECT_EQ(pull(), std::vector<Sint16>(halfLevel.begin() + BUFFER_VALUES, halfLevel.begin() + 2 * BUFFER_VALUES));

    // Resume only wakes paused channels, pause only stops playing ones.
    VA_StopChannel(channel);
    VA_ResumeChannel(channel);
    EXPECT_EQ(VA_GetChannelState(channel), VA_CHANNEL_FREE);
    VA_PauseChannel(channel);
    EXPECT_EQ(VA_GetChannelState(channel), VA_CHANNEL_FREE);
}

TEST_F(Mixer, MinusOneSelectsEveryChannelAndOtherNumbersNone) {
    VA_Sound_t* s = sound(std::vector<Sint16>(4 * BUFFER_VALUES, 100));
    for (int k = 0; k < 3; k++) VA_PlaySound(s, 0);

    VA_PauseChannel(VA_ALL_CHANNELS);
    for (int k = 0; k < 3; k++) EXPECT_EQ(VA_GetChannelState(k), VA_CHANNEL_PAUSED) << k;
    for (int k = 3; k < 5; k++) EXPECT_EQ(VA_GetChannelState(k), VA_CHANNEL_FREE) << k;
    EXPECT_EQ(pull(), std::vector<Sint16>(BUFFER_VALUES, 0));

    VA_ResumeChannel(VA_ALL_CHANNELS);
    for (int k = 0; k < 3; k++) EXPECT_EQ(VA_GetChannelState(k), VA_CHANNEL_PLAYING) << k;

    for (int outside : {5, -2, 100}) {
        VA_PauseChannel(outside);
        VA_StopChannel(outside);
        EXPECT_EQ(VA_GetChannelState(outside), VA_CHANNEL_INVALID) << outside;
    }
    EXPECT_EQ(VA_GetChannelState(VA_ALL_CHANNELS), VA_CHANNEL_INVALID);
    EXPECT_EQ(pull(), std::vector<Sint16>(BUFFER_VALUES, 150));

    VA_StopChannel(VA_ALL_CHANNELS);
    for (int k = 0; k < 5; k++) EXPECT_EQ(VA_GetChannelState(k), VA_CHANNEL_FREE) << k;
    EXPECT_EQ(pull(), std::vector<Sint16>(BUFFER_VALUES, 0));
}

TEST_F(Mixer, DeletingFreesTheChannelsAndTheCurrentTrackThatUseIt) {
    VA_Sound_t* shared = makeSound(std::vector<Sint16>(4 * BUFFER_VALUES, 100));
    VA_Sound_t* other = sound(std::vector<Sint16>(4 * BUFFER_VALUES, 20));
    VA_PlaySound(shared, 0);
    VA_PlaySound(other, 0);
    VA_PlaySound(shared, -1);
    VA_DeleteSound(shared);
    EXPECT_EQ(VA_GetChannelState(0), VA_CHANNEL_FREE);
    EXPECT_EQ(VA_GetChannelState(1), VA_CHANNEL_PLAYING);
    EXPECT_EQ(VA_GetChannelState(2), VA_CHANNEL_FREE);
    EXPECT_EQ(pull(), std::vector<Sint16>(BUFFER_VALUES, 10));
    VA_StopChannel(VA_ALL_CHANNELS);

    VA_Music_t* track = makeMusic(std::vector<Sint16>(4 * BUFFER_VALUES, 1000));
    VA_PlayMusic(track, -1);
    VA_DeleteMusic(track);
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_INVALID);
    EXPECT_EQ(pull(), std::vector<Sint16>(BUFFER_VALUES, 0));

    // Without a current track the music operations do nothing.
    VA_PauseMusic();
    VA_ResumeMusic();
    VA_StopMusic();
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_INVALID);

    // Deleting nothing is harmless, as with delete.
    VA_DeleteSound(nullptr);
    VA_DeleteMusic(nullptr);
}

// ---- Loaders ------------------------------------------------------------------------------------

class MixerFiles : public Mixer {
protected:
    std::string path(const char* name) const { return mFolder.data + "/" + name; }
    TempGameFolder mFolder{false};
};

std::vector<Uint8> bytesOf(const std::vector<Sint16>& values) {
    std::vector<Uint8> out(values.size() * sizeof(Sint16));
    memcpy(out.data(), values.data(), out.size());  // the game runs little-endian, as WAV is
    return out;
}

TEST_F(MixerFiles, SoundInTheDeviceFormatKeepsEverySample) {
    const std::vector<Sint16> values = ramp(2 * 700, 3);
    ASSERT_TRUE(writeWav(path("s16.wav"), VA_DEVICE_FREQ, 2, 16, bytesOf(values)));
    VA_Sound_t* s = keep(VA_LoadSound(path("s16.wav").c_str()));
    ASSERT_EQ(s->length, values.size() * sizeof(Sint16));
    EXPECT_EQ(memcmp(s->buffer, values.data(), s->length), 0);
}

TEST_F(MixerFiles, SoundAtAnotherRateAndWidthIsConvertedToWholeDeviceFrames) {
    // 8-bit mono at 24000 Hz: 192 is a quarter of full scale above the 128 midpoint.
    const int frames = 2401;
    ASSERT_TRUE(writeWav(path("u8.wav"), 24000, 1, 8, std::vector<Uint8>(frames, 192)));
    VA_Sound_t* s = keep(VA_LoadSound(path("u8.wav").c_str()));
    const Uint32 frameBytes = VA_DEVICE_CHANNELS * sizeof(Sint16);
    EXPECT_EQ(s->length % frameBytes, 0u);
    EXPECT_NEAR(double(s->length / frameBytes), frames * 2.0, frames * 0.02);

    const Sint16* v = reinterpret_cast<const Sint16*>(s->buffer);
    const size_t middle = s->length / sizeof(Sint16) / 2 & ~size_t(1);
    EXPECT_NEAR(v[middle], 16384, 400);
    EXPECT_NEAR(v[middle + 1], 16384, 400);
}

TEST_F(MixerFiles, MusicAtTheDeviceRateDecodesEveryFrame) {
    const int frames = 4800;
    ASSERT_TRUE(writeOgg(path("m48.ogg"), VA_DEVICE_FREQ, 2, sineTone(VA_DEVICE_FREQ, 2, frames, 440, 12000)));
    VA_Music_t* m = keep(VA_LoadMusic(path("m48.ogg").c_str()));
    EXPECT_EQ(m->samples, frames);
    EXPECT_EQ(m->state, VA_MUSIC_STOPPED);
    EXPECT_EQ(m->pos, 0);
    ASSERT_NE(m->output, nullptr);

    // A lossy codec: the tone is still a tone near its level.
    Sint16 peak = 0;
    for (int i = 0; i < m->samples * VA_DEVICE_CHANNELS; i++) peak = std::max<Sint16>(peak, m->output[i]);
    EXPECT_NEAR(peak, 12000, 1500);
}

// The play theme is the longest track and loads when play starts, on top of everything else:
// held twice while it loads, it made the game's peak memory.
TEST_F(MixerFiles, LongTrackIsHeldOnceWhileItLoads) {
#ifdef _WIN32
    GTEST_SKIP() << "the resident memory is read from /proc/self/status, which Windows has not";
#endif
#if SANITIZED_BUILD
    GTEST_SKIP() << "a sanitizer's shadow memory grows with every byte written";
#else
    // A field of /proc/self/status in kB, or -1.
    auto statusKb = [](const char* field) {
        std::ifstream status("/proc/self/status");
        std::string line;
        const std::string key = std::string(field) + ":";
        while (std::getline(status, line))
            if (line.compare(0, key.size(), key) == 0) return std::stol(line.substr(key.size()));
        return -1L;
    };
    const int seconds = 40;
    const int frames = VA_DEVICE_FREQ * seconds;
    ASSERT_TRUE(writeOgg(path("long.ogg"), VA_DEVICE_FREQ, 2, std::vector<Sint16>(size_t(frames) * 2, 0)));
#if defined(__GLIBC__)
    malloc_trim(0);  // what the encoder left in the heap is not there to be reused by the load
#endif
    {
        std::ofstream reset("/proc/self/clear_refs");  // the peak starts again from here
        reset << "5";
        reset.flush();
        if (!reset) GTEST_SKIP() << "the peak resident size cannot be reset here";
    }
    const long before = statusKb("VmRSS");
    VA_Music_t* m = keep(VA_LoadMusic(path("long.ogg").c_str()));
    const long peak = statusKb("VmHWM");
    ASSERT_EQ(m->samples, frames);
    ASSERT_GE(before, 0);
    const long trackKb = long(m->samples) * VA_DEVICE_CHANNELS * long(sizeof(Sint16)) / 1024;
    // The decoder's own state is a few hundred kB; a second copy would be another trackKb.
    EXPECT_LT(peak - before, trackKb * 3 / 2) << "track " << trackKb << " kB";
    EXPECT_GT(peak - before, trackKb * 9 / 10) << "the decoded samples are resident, so this measures";
#endif
}

struct RateCase {
    const char* name;
    int rate;
    int channels;
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class MixerMusicRates : public MixerFiles, public ::testing::WithParamInterface<RateCase> {};

// The track is as long as the converted buffer really is, so it plays whole and the read
// position never passes the end of what was converted.
TEST_P(MixerMusicRates, TrackAtAnotherRatePlaysItsConvertedLengthThenStops) {
    const RateCase& c = GetParam();
    const int frames = c.rate / 4;  // a quarter of a second
    ASSERT_TRUE(writeOgg(path("m.ogg"), c.rate, c.channels, sineTone(c.rate, c.channels, frames, 330, 9000)));
    VA_Music_t* m = keep(VA_LoadMusic(path("m.ogg").c_str()));
    ASSERT_NE(m->output, nullptr);
    EXPECT_NEAR(m->samples, VA_DEVICE_FREQ / 4, VA_DEVICE_FREQ / 4 * 0.01);

    VA_PlayMusic(m, 0);
    const int buffers = (m->samples * VA_DEVICE_CHANNELS + BUFFER_VALUES - 1) / BUFFER_VALUES;
    for (int b = 0; b < buffers - 1; b++) {
        pull();
        ASSERT_EQ(VA_GetMusicState(), VA_MUSIC_PLAYING);
        ASSERT_LE(m->pos, m->samples * VA_DEVICE_CHANNELS);
    }
    const std::vector<Sint16> last = pull();
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_STOPPED);
    const int playedInLast = m->samples * VA_DEVICE_CHANNELS - (buffers - 1) * BUFFER_VALUES;
    EXPECT_EQ(std::vector<Sint16>(last.begin() + playedInLast, last.end()),
              std::vector<Sint16>(BUFFER_VALUES - playedInLast, 0));
}

const RateCase RATE_CASES[] = {
    {"Mono22050", 22050, 1},
    {"Stereo44100", 44100, 2},
    {"Stereo96000", 96000, 2},
};
INSTANTIATE_TEST_SUITE_P(Rates, MixerMusicRates, ::testing::ValuesIn(RATE_CASES),
                         [](const ::testing::TestParamInfo<RateCase>& info) { return info.param.name; });

// A file that cannot be opened or decoded gives an empty record that plays as silence.
TEST_F(MixerFiles, UnreadableFilesLoadAsSilence) {
    ASSERT_TRUE(writeWav(path("odd.wav"), VA_DEVICE_FREQ, 2, 12, std::vector<Uint8>(600, 7)));
    FILE* f = fopen(path("junk").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("OggS this is no Vorbis stream and RIFF no WAVE either", f);
    fclose(f);
    fclose(fopen(path("empty").c_str(), "wb"));

    const std::string files[] = {path("missing.ogg"), path("junk"), path("empty"), path("odd.wav")};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        VA_Music_t* m = keep(VA_LoadMusic(file.c_str()));
        EXPECT_EQ(m->samples, 0);
        EXPECT_EQ(m->state, VA_MUSIC_STOPPED);
        VA_Sound_t* s = keep(VA_LoadSound(file.c_str()));
        EXPECT_EQ(s->length, 0u);

        VA_PlayMusic(m, -1);
        const int looping = VA_PlaySound(s, -1);
        const int once = VA_PlaySound(s, 0);
        EXPECT_EQ(pull(), std::vector<Sint16>(BUFFER_VALUES, 0));
        EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_PLAYING);
        EXPECT_EQ(VA_GetChannelState(looping), VA_CHANNEL_PLAYING);
        EXPECT_EQ(VA_GetChannelState(once), VA_CHANNEL_FREE);

        VA_PlayMusic(m, 2);
        pull();
        EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_STOPPED);
        VA_StopChannel(VA_ALL_CHANNELS);
    }
}

// Playing nothing is harmless, as deleting nothing is: the track and the channels stay as they
// were, and the channel number given back is one every channel operation ignores.
TEST_F(Mixer, PlayingNullChangesNothing) {
    VA_PlayMusic(nullptr, 0);
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_INVALID);
    EXPECT_EQ(pull(), std::vector<Sint16>(BUFFER_VALUES, 0));

    VA_Music_t* track = music(ramp(4 * BUFFER_VALUES));
    VA_PlayMusic(track, -1);
    const int channel = VA_PlaySound(sound(ramp(4 * BUFFER_VALUES, 2)), 0);
    pull();
    VA_PlayMusic(nullptr, 0);
    const int none = VA_PlaySound(nullptr, 0);
    EXPECT_EQ(none, VA_NO_CHANNEL);
    VA_StopChannel(none);
    VA_PauseChannel(none);
    EXPECT_EQ(VA_GetChannelState(none), VA_CHANNEL_INVALID);

    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_PLAYING);
    EXPECT_EQ(VA_GetChannelState(channel), VA_CHANNEL_PLAYING);
    for (int c = 0; c < VA_MAX_CHANNELS; c++) {
        if (c == channel) continue;
        EXPECT_EQ(VA_GetChannelState(c), VA_CHANNEL_FREE) << "channel " << c;
    }
    // The second buffer of both goes on where the first ended.
    const std::vector<Sint16> heard = pull();
    EXPECT_EQ(track->pos, 2 * BUFFER_VALUES);
    EXPECT_EQ(heard[0], Sint16(BUFFER_VALUES + 1 + (2 * (BUFFER_VALUES + 1)) / 2));
}

// ---- The device -----------------------------------------------------------------------------------

// With no audio subsystem the device cannot open: the mixer keeps its state, nothing advances.
TEST_F(Mixer, WithoutADeviceTheMixerKeepsItsStateSilently) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    VA_Init(VA_DEVICE_FREQ, VA_DEVICE_FORMAT, VA_DEVICE_CHANNELS);
    EXPECT_EQ(VA_freq, VA_DEVICE_FREQ);
    EXPECT_EQ(VA_format, VA_DEVICE_FORMAT);
    EXPECT_EQ(VA_channels, VA_DEVICE_CHANNELS);

    VA_Music_t* track = music(std::vector<Sint16>(BUFFER_VALUES / 4, 5));
    VA_PlayMusic(track, 0);
    const int channel = VA_PlaySound(sound(std::vector<Sint16>(BUFFER_VALUES / 4, 6)), 0);
    SDL_Delay(3 * 1000 * VA_BUFFER_FRAMES / VA_DEVICE_FREQ);  // three buffers' time
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_PLAYING);
    EXPECT_EQ(track->pos, 0);
    EXPECT_EQ(VA_GetChannelState(channel), VA_CHANNEL_PLAYING);
}

// The real audio thread mixes while the main thread starts, stops and deletes sounds and music as
// fast as it can. Under ThreadSanitizer any unguarded access is reported.
TEST(AudioThread, MainThreadChangesNeverRaceTheCallback) {
    useHeadlessDrivers();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    VA_Init(VA_DEVICE_FREQ, VA_DEVICE_FORMAT, VA_DEVICE_CHANNELS);

    // The callback really runs: a short track ends by itself.
    VA_Music_t* shortTrack = makeMusic(ramp(BUFFER_VALUES / 2));
    VA_PlayMusic(shortTrack, 0);
    const auto start = std::chrono::steady_clock::now();
    while (VA_GetMusicState() != VA_MUSIC_STOPPED && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        SDL_Delay(1);
    ASSERT_EQ(VA_GetMusicState(), VA_MUSIC_STOPPED) << "the audio thread never ran";

    VA_Sound_t* longSound = makeSound(ramp(8 * BUFFER_VALUES));
    std::vector<VA_Sound_t*> sounds;
    std::vector<VA_Music_t*> tracks;
    int i = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (; std::chrono::steady_clock::now() < end; i++) {
        sounds.push_back(makeSound(ramp(300 + i % 7 * 500)));
        VA_PlaySound(sounds.back(), i % 3 - 1);
        VA_PlaySound(longSound, 0);
        tracks.push_back(makeMusic(ramp(500 + i % 5 * 900)));
        VA_PlayMusic(tracks.back(), i % 2 - 1);
        if (i % 4 == 0) VA_PauseChannel(VA_ALL_CHANNELS);
        if (i % 4 == 2) VA_ResumeChannel(VA_ALL_CHANNELS);
        if (i % 6 == 1) VA_PauseMusic();
        if (i % 6 == 4) VA_ResumeMusic();
        if (i % 9 == 0) VA_StopMusic();
        VA_StopChannel(i % 5);
        (void)VA_GetChannelState(i % 5);
        (void)VA_GetMusicState();
        // Keep a few records alive while the callback plays them; free the oldest.
        if (sounds.size() > 3) {
            VA_DeleteSound(sounds.front());
            sounds.erase(sounds.begin());
        }
        if (tracks.size() > 2) {
            VA_DeleteMusic(tracks.front());
            tracks.erase(tracks.begin());
        }
        if (i % 64 == 0) SDL_Delay(1);
    }
    EXPECT_GT(i, 100);

    for (VA_Sound_t* s : sounds) VA_DeleteSound(s);
    for (VA_Music_t* m : tracks) VA_DeleteMusic(m);
    VA_DeleteSound(longSound);
    VA_DeleteMusic(shortTrack);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Waits up to five seconds for `done`, checking every millisecond.
template <typename Done>
bool waitFor(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) SDL_Delay(1);
    return done();
}

// Three buffers' time of the device.
void waitThreeBuffers() {
    SDL_Delay(3 * 1000 * VA_BUFFER_FRAMES / VA_DEVICE_FREQ + 5);
}

// The device closed under the mixer, as when it goes away between two callbacks: the main thread
// goes on without waiting for it, nothing advances, and a new device takes the track on from
// where it stood.
TEST(AudioThread, DeviceClosedUnderTheMixerIsReplacedAndPlaysOn) {
    useHeadlessDrivers();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    VA_Init(VA_DEVICE_FREQ, VA_DEVICE_FORMAT, VA_DEVICE_CHANNELS);
    ASSERT_NE(VA_GetDevice(), 0u) << SDL_GetError();
    EXPECT_FALSE(VA_ReopenDevice()) << "a working device is kept";

    VA_Music_t* track = makeMusic(ramp(64 * BUFFER_VALUES));
    VA_PlayMusic(track, -1);
    ASSERT_TRUE(waitFor([&] {
        SDL_LockAudioDevice(VA_GetDevice());
        const bool moved = track->pos > 0;
        SDL_UnlockAudioDevice(VA_GetDevice());
        return moved;
    }));

    SDL_CloseAudioDevice(VA_GetDevice());
    const Sint32 stood = track->pos;
    VA_Sound_t* blip = makeSound(ramp(BUFFER_VALUES / 4));
    const int channel = VA_PlaySound(blip, 0);
    VA_PauseMusic();
    VA_ResumeMusic();
    waitThreeBuffers();
    EXPECT_EQ(track->pos, stood);
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_PLAYING);
    EXPECT_EQ(VA_GetChannelState(channel), VA_CHANNEL_PLAYING);

    ASSERT_TRUE(VA_ReopenDevice()) << SDL_GetError();
    EXPECT_TRUE(waitFor([&] { return VA_GetChannelState(channel) == VA_CHANNEL_FREE; }))
        << "the new device never ran the callback";
    SDL_LockAudioDevice(VA_GetDevice());
    EXPECT_GT(track->pos, stood);
    SDL_UnlockAudioDevice(VA_GetDevice());

    VA_DeleteSound(blip);
    VA_DeleteMusic(track);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL's disk driver writing into a full disk (/dev/full) loses its device after a few buffers,
// as a USB headset pulled out does: SDL reports it removed. The mixer closes it and stays silent
// until it opens a new default device, which here writes into a file.
TEST(AudioThread, LostDiskDeviceIsClosedAndANewOneWritesOn) {
#ifdef _WIN32
    GTEST_SKIP() << "the lost device is a disk driver writing into /dev/full, which Windows has not";
#endif
    TempGameFolder folder(false);
    const std::string out = folder.root + "/sound.raw";
    setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    ASSERT_EQ(SDL_AudioInit("disk"), 0) << SDL_GetError();
    VA_Init(VA_DEVICE_FREQ, VA_DEVICE_FORMAT, VA_DEVICE_CHANNELS);
    const SDL_AudioDeviceID lost = VA_GetDevice();
    ASSERT_NE(lost, 0u) << SDL_GetError();
    VA_Music_t* track = makeMusic(ramp(64 * BUFFER_VALUES));
    VA_PlayMusic(track, -1);

    SDL_Event event;
    bool removed = false;
    EXPECT_TRUE(waitFor([&] {
        while (!removed && SDL_PollEvent(&event))
            removed = event.type == SDL_AUDIODEVICEREMOVED && event.adevice.iscapture == 0 &&
                      event.adevice.which == lost;
        return removed;
    })) << "the device writing into /dev/full was never reported removed";
    EXPECT_TRUE(VA_DeviceRemoved(lost));
    EXPECT_EQ(VA_GetDevice(), 0u);
    const Sint32 stood = track->pos;
    waitThreeBuffers();
    EXPECT_EQ(track->pos, stood);
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_PLAYING);

    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    ASSERT_TRUE(VA_ReopenDevice()) << SDL_GetError();
    EXPECT_NE(VA_GetDevice(), 0u);
    EXPECT_TRUE(waitFor([&] {
        FILE* file = fopen(out.c_str(), "rb");
        if (file == nullptr) return false;
        fseek(file, 0, SEEK_END);
        const long size = ftell(file);
        fclose(file);
        return size >= 2 * BUFFER_BYTES;
    })) << "nothing was written through the new device";
    SDL_LockAudioDevice(VA_GetDevice());
    EXPECT_GT(track->pos, stood);
    SDL_UnlockAudioDevice(VA_GetDevice());

    VA_DeleteMusic(track);
    SDL_AudioQuit();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace
