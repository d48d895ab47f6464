// SPDX-License-Identifier: MIT
// The mixer: the callback is driven by hand on a buffer for the exact mixing rules, the loaders
// read WAV and Ogg files written here, and the tests of the audio thread run the real audio and
// decoder threads against the main thread (also built under ThreadSanitizer by `make test-tsan`).
// Music is always streamed from Ogg Vorbis files, as the game's is: what a track must play is what
// the decoder makes of its file, value for value.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// One device buffer, asked for as the audio thread does, with the music decoded ahead as far as
// the ring takes, as the decoder thread keeps it. It starts out as noise so a value the callback
// forgets to write shows.
std::vector<Sint16> pull() {
    VA_FillMusicRing();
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

// Stereo noise at a quarter of full scale: decoded, its values hardly ever repeat, so a gap or a
// repeated stretch at a loop point shows as plainly as in a ramp.
std::vector<Sint16> noise(int frames, Uint32 seed = 1) {
    std::vector<Sint16> out(size_t(frames) * VA_DEVICE_CHANNELS);
    for (Sint16& v : out) {
        seed = seed * 1664525u + 1013904223u;
        v = Sint16(int(seed >> 16) / 4 - 8192);
    }
    return out;
}

// Records as the loader makes them, from values already in the device format.
VA_Sound_t* makeSound(const std::vector<Sint16>& values) {
    const size_t bytes = values.size() * sizeof(Sint16);
    VA_Sound_t* sound = new VA_Sound_t{Uint32(bytes), static_cast<Uint8*>(SDL_malloc(bytes))};
    if (bytes > 0) memcpy(sound->buffer, values.data(), bytes);
    return sound;
}

// A track file of the given stereo values at the device rate, and what the decoder makes of it.
struct TrackFile {
    std::string path;
    std::vector<Sint16> decoded;
};

TrackFile writeTrack(const std::string& path, const std::vector<Sint16>& values) {
    EXPECT_TRUE(writeOgg(path, VA_DEVICE_FREQ, VA_DEVICE_CHANNELS, values));
    return {path, decodeOgg(path)};
}

// What the device should receive: the data (loop + 1) times end to end, then silence; or the
// data for ever.
std::vector<Sint16> expectedPasses(const std::vector<Sint16>& data, int loop, size_t values) {
    std::vector<Sint16> out;
    for (int pass = 0; out.size() < values && (loop < 0 || pass <= loop); pass++)
        out.insert(out.end(), data.begin(), data.end());
    out.resize(values, 0);
    return out;
}

struct PassCase {
    const char* name;
    int frames;  // length of the track or sound in sample frames
    int loop;
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// Buffers enough to hear every pass and the silence after it.
int buffersFor(const PassCase& c) {
    const int count = c.loop < 0 ? 4 : c.loop + 1;
    return count * c.frames / VA_BUFFER_FRAMES + 2;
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
    // A track streamed from a file of the values; *decoded, when given, is what it must play.
    VA_Music_t* music(const std::vector<Sint16>& values, std::vector<Sint16>* decoded = nullptr) {
        const TrackFile file = writeTrack(path(("track" + std::to_string(mTracks.size()) + ".ogg").c_str()), values);
        if (decoded != nullptr) *decoded = file.decoded;
        return keep(VA_LoadMusic(file.path.c_str()));
    }
    VA_Sound_t* keep(VA_Sound_t* s) { mSounds.push_back(s); return s; }
    VA_Music_t* keep(VA_Music_t* m) { mTracks.push_back(m); return m; }
    std::string path(const char* name) const { return mFolder.data + "/" + name; }

    // A track of c.frames played with loop c.loop: the decoded track loop + 1 times end to end,
    // then silence, or for ever.
    void expectMusicPasses(const PassCase& c) {
        std::vector<Sint16> data;
        VA_Music_t* track = music(noise(c.frames), &data);
        ASSERT_EQ(data.size(), size_t(c.frames) * VA_DEVICE_CHANNELS) << "the decoder keeps the track's length";
        EXPECT_EQ(track->samples, c.frames);
        VA_PlayMusic(track, c.loop);

        const long trackBytes = long(data.size() * sizeof(Sint16)) * (c.loop + 1);
        std::vector<Sint16> heard;
        for (int b = 1; b <= buffersFor(c); b++) {
            const std::vector<Sint16> buffer = pull();
            heard.insert(heard.end(), buffer.begin(), buffer.end());
            // The last pass ends when a buffer asks for more than is left; a pass that ends
            // exactly at the end of a buffer stops with the next one.
            const bool ended = c.loop >= 0 && long(b) * BUFFER_BYTES > trackBytes;
            ASSERT_EQ(VA_GetMusicState(), ended ? VA_MUSIC_STOPPED : VA_MUSIC_PLAYING) << "after buffer " << b;
        }
        EXPECT_EQ(heard, expectedPasses(data, c.loop, heard.size()));
        if (c.loop >= 0) {
            EXPECT_EQ(track->pos, 0);
        }
    }

    TempGameFolder mFolder{false};
    std::vector<VA_Sound_t*> mSounds;
    std::vector<VA_Music_t*> mTracks;
};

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

class MixerPasses : public Mixer, public ::testing::WithParamInterface<PassCase> {};

TEST_P(MixerPasses, MusicPlaysLoopPlusOneTimesJoinedWithoutGapThenStops) {
    expectMusicPasses(GetParam());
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

// The decoder laps the ring and runs a whole ring ahead of the loop point.
TEST_F(Mixer, TrackLongerThanTheRingLoopsWithoutAGap) {
    const int ringFrames = int(VA_MUSIC_RING_BYTES / (VA_DEVICE_CHANNELS * sizeof(Sint16)));
    expectMusicPasses({"", ringFrames * 3 / 2, 2});
}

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

TEST_F(Mixer, SoundsAddAtHalfLevelWithClippingAfterEveryChannel) {
    struct Case {
        std::vector<Sint16> sounds;  // on channels 0, 1 ...
        Sint16 expected;
    };
    const Case cases[] = {
        {{1000}, 500},
        {{1000, 1000}, 1000},
        {{-1000}, -500},
        {{32766, 32766, 32766, 32766, 32766}, 32767},
        {{-32766, -32766, -32766, -32766, -32766}, -32768},
        // The platform clips after every channel, in channel order.
        {{32766, 32766, 32766, -32766, -32766}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first sound " << c.sounds[0]);
        for (Sint16 v : c.sounds) VA_PlaySound(sound(std::vector<Sint16>(2 * BUFFER_VALUES, v)), 0);
        EXPECT_EQ(pull(), std::vector<Sint16>(BUFFER_VALUES, c.expected));
        VA_StopChannel(VA_ALL_CHANNELS);
    }
}

TEST_F(Mixer, SoundsAddOntoMusicAtFullLevel) {
    struct Case {
        Sint16 music;  // the level of the track's file; it plays as the decoder makes it
        std::vector<Sint16> sounds;
    };
    const Case cases[] = {
        {1000, {1000, 1000}},
        {-1000, {-1000}},
        {30000, {20000}},
        {-30000, {-20000}},
        {30000, {20000, -20000}},  // clipped at the top first, then lowered
    };
    auto clip = [](int v) { return Sint16(std::min(32767, std::max(-32768, v))); };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << ", first sound " << c.sounds[0]);
        std::vector<Sint16> expected;
        VA_PlayMusic(music(std::vector<Sint16>(2 * BUFFER_VALUES, c.music), &expected), 0);
        expected.resize(BUFFER_VALUES);
        for (Sint16 v : c.sounds) {
            VA_PlaySound(sound(std::vector<Sint16>(2 * BUFFER_VALUES, v)), 0);
            for (Sint16& e : expected) e = clip(e + v * VA_SOUND_VOLUME / SDL_MIX_MAXVOLUME);
        }
        EXPECT_EQ(pull(), expected);
        VA_StopChannel(VA_ALL_CHANNELS);
    }
}

TEST_F(Mixer, PausedMusicIsSilentAndResumesWhereItStopped) {
    std::vector<Sint16> data;
    VA_Music_t* track = music(noise(3 * VA_BUFFER_FRAMES), &data);
    auto buffer = [&](int b) { return std::vector<Sint16>(data.begin() + b * BUFFER_VALUES, data.begin() + (b + 1) * BUFFER_VALUES); };
    VA_PlayMusic(track, 0);
    EXPECT_EQ(pull(), buffer(0));

    VA_PauseMusic();
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_PAUSED);
    for (int i = 0; i < 3; i++) EXPECT_EQ(pull(), std::vector<Sint16>(BUFFER_VALUES, 0));
    EXPECT_EQ(track->pos, BUFFER_VALUES);

    VA_ResumeMusic();
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_PLAYING);
    EXPECT_EQ(pull(), buffer(1));

    // Stopping rewinds; resuming a stopped track plays it on from the start.
    VA_StopMusic();
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_STOPPED);
    EXPECT_EQ(track->pos, 0);
    EXPECT_EQ(pull(), std::vector<Sint16>(BUFFER_VALUES, 0));
    VA_ResumeMusic();
    EXPECT_EQ(pull(), buffer(0));
    EXPECT_EQ(pull(), buffer(1));
}

TEST_F(Mixer, PlayingAnotherTrackStopsAndRewindsTheFirstAndReplayingRestarts) {
    std::vector<Sint16> first, second;
    VA_Music_t* a = music(noise(3 * VA_BUFFER_FRAMES, 1), &first);
    VA_Music_t* b = music(noise(3 * VA_BUFFER_FRAMES, 2), &second);
    first.resize(BUFFER_VALUES);
    second.resize(BUFFER_VALUES);
    VA_PlayMusic(a, -1);
    pull();
    VA_PlayMusic(b, 0);
    EXPECT_EQ(a->state, VA_MUSIC_STOPPED);
    EXPECT_EQ(a->pos, 0);
    EXPECT_EQ(pull(), second);
    VA_PlayMusic(b, 0);
    EXPECT_EQ(pull(), second);
    VA_PlayMusic(a, 0);
    EXPECT_EQ(pull(), first);
}

// VA_PlayMusic decodes the start of the track itself: the callback right after it plays the start,
// however far a decoder thread or the pump has got.
TEST_F(Mixer, FirstBufferAfterPlayingIsTheStartOfTheTrack) {
    std::vector<Sint16> data;
    VA_Music_t* track = music(noise(4 * VA_BUFFER_FRAMES), &data);
    for (int replay = 0; replay < 2; replay++) {
        VA_PlayMusic(track, 0);
        std::vector<Sint16> out(BUFFER_VALUES);
        audioCallback(nullptr, reinterpret_cast<Uint8*>(out.data()), BUFFER_BYTES);
        EXPECT_EQ(out, std::vector<Sint16>(data.begin(), data.begin() + BUFFER_VALUES)) << "play " << replay;
    }
}

// Where SDL has no threads, the main loop's pump alone keeps the ring ahead of the callback: one
// call per frame at 60 Hz decodes at most a chunk (and the rest of the Vorbis packet it ends in),
// and the callback, asking 1024 frames at a time, never runs dry. (Where a decoder thread runs in
// this process, it helps.)
TEST_F(Mixer, PumpOncePerFrameKeepsATrackLongerThanTheRingPlaying) {
    std::vector<Sint16> data;
    VA_Music_t* track = music(noise(3 * VA_DEVICE_FREQ), &data);
    VA_PlayMusic(track, 0);
    const Uint32 chunk = VA_MUSIC_CHUNK_FRAMES * VA_DEVICE_CHANNELS * sizeof(Sint16);
    const Uint32 packet = VORBIS_MAX_FRAME_SAMPLES * VA_DEVICE_CHANNELS * sizeof(Sint16);
    const int framesPerPresent = VA_DEVICE_FREQ / 60;

    std::vector<Sint16> heard;
    long presents = 0;
    while (VA_GetMusicState() == VA_MUSIC_PLAYING && presents < 10 * 60) {
        const Uint32 added = VA_PumpMusic();
        ASSERT_LE(added, chunk + packet) << "present " << presents;
        presents++;
        while (long(heard.size() / VA_DEVICE_CHANNELS) < presents * framesPerPresent) {
            std::vector<Sint16> out(BUFFER_VALUES, Sint16(0x5a5a));
            audioCallback(nullptr, reinterpret_cast<Uint8*>(out.data()), BUFFER_BYTES);
            heard.insert(heard.end(), out.begin(), out.end());
        }
    }
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_STOPPED);
    EXPECT_EQ(heard, expectedPasses(data, 0, heard.size()));
}

// Whether the decoder thread that VA_Init starts runs in this process (Linux names its threads in
// /proc; elsewhere this says no). Until a test calls VA_Init, only the main thread decodes.
bool decoderThreadRuns() {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "music decoder") return true;
    }
    return false;
}

// The state letter /proc gives the decoder thread ('S' while it waits to be woken), 0 without one.
char decoderThreadState() {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (!std::getline(comm, name) || name != "music decoder") continue;
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');  // the name in parentheses may hold spaces
        return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
    }
    return 0;
}

// The callback's buffers, without any decoding between them, until one ends in silence: how much
// of the track the ring held, in bytes (noise is never silent on both channels at once).
Uint32 bytesUntilTheRingRunsDry() {
    Uint32 bytes = 0;
    for (;;) {
        std::vector<Sint16> out(BUFFER_VALUES);
        audioCallback(nullptr, reinterpret_cast<Uint8*>(out.data()), BUFFER_BYTES);
        size_t end = out.size();
        while (end >= 2 && out[end - 1] == 0 && out[end - 2] == 0) end -= 2;
        bytes += Uint32(end * sizeof(Sint16));
        if (end < out.size()) return bytes;
    }
}

// Where nothing else decodes, one pump decodes a chunk ahead, to the end of the Vorbis packet that
// completes it, says how much it added, and adds nothing to a full ring: a pump that filled the
// whole ring would spend the time of many frames in one. The track is at the device settings, so
// the ring takes each packet as it decodes.
TEST_F(Mixer, EachPumpAddsAChunkToThePacketEndAndSaysHowMuch) {
    if (decoderThreadRuns()) GTEST_SKIP() << "a decoder thread runs in this process and fills the ring";
    const int ringFrames = int(VA_MUSIC_RING_BYTES / (VA_DEVICE_CHANNELS * sizeof(Sint16)));
    VA_Music_t* track = music(noise(ringFrames * 2));
    const std::vector<int> packets = oggPacketFrames(path("track0.ogg"));
    ASSERT_FALSE(packets.empty());
    const Uint32 frameBytes = VA_DEVICE_CHANNELS * sizeof(Sint16);
    // Bytes from `from` to the first packet end at least a chunk further.
    auto toPacketEnd = [&](Uint32 from) {
        Uint32 at = 0;
        for (size_t k = 0; k < packets.size() && at < from + VA_MUSIC_CHUNK_FRAMES * frameBytes; k++)
            at += Uint32(packets[k]) * frameBytes;
        return at - from;
    };

    // Playing decodes the first chunk itself; the same again every time the track starts.
    VA_PlayMusic(track, 0);
    const Uint32 first = bytesUntilTheRingRunsDry();
    EXPECT_EQ(first, toPacketEnd(0));

    VA_PlayMusic(track, 0);
    Uint32 decoded = first;
    for (int pump = 0; pump < 5; pump++) {
        const Uint32 added = VA_PumpMusic();
        EXPECT_EQ(added, toPacketEnd(decoded)) << "pump " << pump;
        decoded += added;
    }
    EXPECT_EQ(bytesUntilTheRingRunsDry(), decoded) << "what the pumps said they added";

    VA_FillMusicRing();
    EXPECT_EQ(VA_PumpMusic(), 0u) << "the ring is full";
}

// Filling the ring takes it to its last frame, whatever falls there: here the first pass of a track
// one frame shorter than the ring ends just before it, and the next pass's first frame fills it.
TEST_F(Mixer, FillingTheRingTakesItToItsLastFrame) {
    if (decoderThreadRuns()) GTEST_SKIP() << "a decoder thread runs in this process and refills the ring";
    const int ringFrames = int(VA_MUSIC_RING_BYTES / (VA_DEVICE_CHANNELS * sizeof(Sint16)));
    std::vector<Sint16> data;
    VA_PlayMusic(music(noise(ringFrames - 1), &data), -1);
    ASSERT_EQ(data.size(), size_t(ringFrames - 1) * VA_DEVICE_CHANNELS);
    VA_FillMusicRing();
    EXPECT_EQ(bytesUntilTheRingRunsDry(), VA_MUSIC_RING_BYTES);
}

// A slow frame where only the pump feeds the ring: the decoder falls behind the callback, the rest
// of a buffer is silent, and the next buffer goes on where the track stopped. A buffer cut short
// leaves the ring's read position inside what a device buffer takes, so later buffers take across
// the ring's end. Gaps aside, the track comes out whole. (Where a decoder thread runs in this
// process it may keep up, and then there are no gaps.)
TEST_F(Mixer, TrackGoesOnWhereItStoppedWhenTheDecoderFallsBehind) {
    const int ringFrames = int(VA_MUSIC_RING_BYTES / (VA_DEVICE_CHANNELS * sizeof(Sint16)));
    std::vector<Sint16> data;
    VA_Music_t* track = music(noise(ringFrames * 5 / 4), &data);
    VA_PlayMusic(track, 0);
    const int buffersPerPump = VA_MUSIC_CHUNK_FRAMES / VA_BUFFER_FRAMES + 1;  // one more than a chunk holds

    std::vector<Sint16> heard;
    for (int pumps = 0; VA_GetMusicState() == VA_MUSIC_PLAYING && pumps < 200; pumps++) {
        VA_PumpMusic();
        for (int b = 0; b < buffersPerPump; b++) {
            std::vector<Sint16> out(BUFFER_VALUES, Sint16(0x5a5a));
            audioCallback(nullptr, reinterpret_cast<Uint8*>(out.data()), BUFFER_BYTES);
            // Noise is never silent on both channels at once; the silence after it is.
            size_t end = out.size();
            while (end >= 2 && out[end - 1] == 0 && out[end - 2] == 0) end -= 2;
            heard.insert(heard.end(), out.begin(), out.begin() + long(end));
        }
    }
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_STOPPED);
    EXPECT_EQ(heard, data);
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

    VA_Music_t* track = VA_LoadMusic(writeTrack(path("deleted.ogg"), noise(4 * VA_BUFFER_FRAMES)).path.c_str());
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

using MixerFiles = Mixer;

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

// The play theme is the longest track and loads when play starts, on top of everything else:
// decoded whole, it made the game's peak memory. Streamed, loading and playing it holds the ring,
// the decoder and its converter, whatever its length.
TEST_F(MixerFiles, LongTrackIsNeverHeldWhole) {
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
    ASSERT_TRUE(writeOgg(path("long.ogg"), VA_DEVICE_FREQ, 2, noise(frames)));
    // A short track first makes the ring and the decoder's code resident (an emulator's
    // translation of it too), so that what follows counts what a track holds.
    VA_PlayMusic(music(noise(2 * VA_DEVICE_FREQ)), -1);
    for (int b = 0; b < 3 * VA_DEVICE_FREQ / VA_BUFFER_FRAMES; b++) pull();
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
    ASSERT_EQ(m->samples, frames);
    VA_PlayMusic(m, 0);
    for (int b = 0; b < 10 * VA_DEVICE_FREQ / VA_BUFFER_FRAMES; b++) pull();  // ten seconds of it
    const long peak = statusKb("VmHWM");
    ASSERT_GE(before, 0);
    const long trackKb = long(frames) * VA_DEVICE_CHANNELS * long(sizeof(Sint16)) / 1024;
    EXPECT_LT(peak - before, trackKb / 4) << "the whole track is " << trackKb << " kB";
#endif
}

struct RateCase {
    const char* name;
    int rate;
    int channels;
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class MixerMusicRates : public MixerFiles, public ::testing::WithParamInterface<RateCase> {};

// A track is converted to the device settings as it streams, and plays its length at the device
// rate, then silence; at the device rate it plays exactly what the decoder gives.
TEST_P(MixerMusicRates, TrackPlaysItsLengthAtTheDeviceRateThenStops) {
    const RateCase& c = GetParam();
    const int frames = c.rate / 4;  // a quarter of a second
    ASSERT_TRUE(writeOgg(path("m.ogg"), c.rate, c.channels, sineTone(c.rate, c.channels, frames, 330, 9000)));
    VA_Music_t* m = keep(VA_LoadMusic(path("m.ogg").c_str()));
    ASSERT_NE(m->stream, nullptr);
    EXPECT_EQ(m->state, VA_MUSIC_STOPPED);
    EXPECT_EQ(m->pos, 0);
    const int deviceFrames = VA_DEVICE_FREQ / 4;
    EXPECT_NEAR(m->samples, deviceFrames, deviceFrames * 0.01);

    VA_PlayMusic(m, 0);
    std::vector<Sint16> heard;
    for (int b = 0; b < 40 && VA_GetMusicState() == VA_MUSIC_PLAYING; b++) {
        const std::vector<Sint16> buffer = pull();
        heard.insert(heard.end(), buffer.begin(), buffer.end());
    }
    ASSERT_EQ(VA_GetMusicState(), VA_MUSIC_STOPPED);
    // The tone is never 0 for two values in a row; the silence after it is.
    size_t played = heard.size();
    while (played >= 2 && heard[played - 1] == 0 && heard[played - 2] == 0) played--;
    EXPECT_NEAR(double(played), deviceFrames * VA_DEVICE_CHANNELS, deviceFrames * VA_DEVICE_CHANNELS * 0.01);
    EXPECT_GT(played + BUFFER_VALUES, heard.size()) << "the last buffer plays the end";
    const Sint16 peak = *std::max_element(heard.begin(), heard.end());
    EXPECT_NEAR(peak, 9000, 1200) << "a lossy codec: the tone is still a tone near its level";
    if (c.rate == VA_DEVICE_FREQ && c.channels == VA_DEVICE_CHANNELS) {
        const std::vector<Sint16> decoded = decodeOgg(path("m.ogg"));
        EXPECT_EQ(heard, expectedPasses(decoded, 0, heard.size()));
    }
}

const RateCase RATE_CASES[] = {
    {"Stereo48000", 48000, 2},
    {"Mono48000", 48000, 1},
    {"Mono22050", 22050, 1},
    {"Stereo44100", 44100, 2},
    {"Stereo96000", 96000, 2},
};
INSTANTIATE_TEST_SUITE_P(Rates, MixerMusicRates, ::testing::ValuesIn(RATE_CASES),
                         [](const ::testing::TestParamInfo<RateCase>& info) { return info.param.name; });

// A pass of the track: what the decoder gives of its file up to the length the file claims, to
// the end of the packet that reaches it, then the next pass straight after.
struct LengthCase {
    const char* name;
    bool pagesHoldMore;  // the last page claims a length short of the pages before it
};
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class MixerTrackLengths : public MixerFiles, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(MixerTrackLengths, EachPassEndsAtTheLengthTheFileGives) {
    const LengthCase& c = GetParam();
    const std::string file = path("length.ogg");
    Sint64 length = 0;
    if (c.pagesHoldMore) {
        // The length set to where a packet ends, halfway through: a pass ends exactly there.
        ASSERT_TRUE(writeOgg(file, VA_DEVICE_FREQ, VA_DEVICE_CHANNELS, noise(24 * VA_BUFFER_FRAMES)));
        const std::vector<int> packets = oggPacketFrames(file);
        for (size_t k = 0; k < packets.size() / 2; k++) length += packets[k];
        ASSERT_TRUE(setOggLength(file, length));
    } else {
        // A track whose last packet decodes to a single frame: the pass is one frame short where
        // the decode stops a packet early.
        int frames = 9 * VA_BUFFER_FRAMES;
        for (int attempt = 0; attempt < 8; attempt++) {
            ASSERT_TRUE(writeOgg(file, VA_DEVICE_FREQ, VA_DEVICE_CHANNELS, noise(frames)));
            const std::vector<int> packets = oggPacketFrames(file);
            ASSERT_FALSE(packets.empty());
            if (packets.back() == 1) break;
            frames += 1 - packets.back();
        }
        ASSERT_EQ(oggPacketFrames(file).back(), 1) << "no length found whose last packet is one frame";
        length = frames;
    }
    const std::vector<Sint16> pass = decodeOgg(file, size_t(length));
    ASSERT_EQ(pass.size(), size_t(length) * VA_DEVICE_CHANNELS);

    VA_Music_t* m = keep(VA_LoadMusic(file.c_str()));
    EXPECT_EQ(m->samples, length);
    VA_PlayMusic(m, 1);
    std::vector<Sint16> heard;
    for (int b = 0; b < 40 && VA_GetMusicState() == VA_MUSIC_PLAYING; b++) {
        const std::vector<Sint16> buffer = pull();
        heard.insert(heard.end(), buffer.begin(), buffer.end());
    }
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_STOPPED);
    EXPECT_EQ(heard, expectedPasses(pass, 1, heard.size()));
}

const LengthCase LENGTH_CASES[] = {
    {"LastPacketOfOneFrame", false},
    {"PagesHoldMoreThanTheFileSays", true},
};
INSTANTIATE_TEST_SUITE_P(Files, MixerTrackLengths, ::testing::ValuesIn(LENGTH_CASES),
                         [](const ::testing::TestParamInfo<LengthCase>& info) { return info.param.name; });

// A damaged file plays what decodes of it: the decoder skips the damaged packets, so a pass ends
// at the first one and the next pass follows at once. A file of which nothing after its first
// packet decodes opens (the first packet checks out) and plays as silence: once, or for ever.
TEST_F(MixerFiles, DamagedTrackPlaysWhatDecodesOfIt) {
    struct Case {
        int firstDamaged;  // audio packet, 0 the first
        int loop;
    };
    const Case cases[] = {{12, 2}, {12, -1}, {1, 0}, {1, 2}, {1, -1}};
    const int frames = 24 * VA_BUFFER_FRAMES;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "damaged from packet " << c.firstDamaged << ", loop " << c.loop);
        const std::string file = path(("damaged" + std::to_string(c.firstDamaged) + ".ogg").c_str());
        ASSERT_TRUE(writeOgg(file, VA_DEVICE_FREQ, VA_DEVICE_CHANNELS, noise(frames)));
        ASSERT_TRUE(damageOggPackets(file, c.firstDamaged));
        const std::vector<Sint16> pass = decodeOgg(file);
        ASSERT_LT(pass.size(), size_t(frames) * VA_DEVICE_CHANNELS);

        VA_Music_t* m = keep(VA_LoadMusic(file.c_str()));
        ASSERT_NE(m->stream, nullptr) << "the first packet decodes: the file is taken";
        EXPECT_EQ(m->samples, frames) << "the length the file claims";
        VA_PlayMusic(m, c.loop);
        const int passes = c.loop < 0 ? 4 : c.loop + 1;
        const int buffers = int(pass.size()) * passes / BUFFER_VALUES + 2;
        std::vector<Sint16> heard;
        for (int b = 0; b < buffers; b++) {
            const std::vector<Sint16> buffer = pull();
            heard.insert(heard.end(), buffer.begin(), buffer.end());
        }
        EXPECT_EQ(VA_GetMusicState(), c.loop < 0 ? VA_MUSIC_PLAYING : VA_MUSIC_STOPPED);
        const std::vector<Sint16> expected =
            pass.empty() ? std::vector<Sint16>(heard.size(), 0) : expectedPasses(pass, c.loop, heard.size());
        EXPECT_EQ(heard, expected);
        VA_StopMusic();
    }
}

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

// A track keeps its file open while it is loaded; deleting a record gives back its file and
// everything SDL allocated for it, also for a file that was refused along the way. The menus load
// and delete their music at every change of screen, so a leak there runs out of file handles.
TEST_F(MixerFiles, DeletingARecordClosesItsFileAndFreesWhatSDLAllocated) {
#ifdef _WIN32
    GTEST_SKIP() << "the open files are counted in /proc/self/fd, which Windows has not";
#endif
    auto openFiles = [] {
        std::error_code error;
        long count = 0;
        for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
             it != std::filesystem::directory_iterator(); it.increment(error))
            count++;
        return count;
    };
    ASSERT_TRUE(writeOgg(path("good.ogg"), VA_DEVICE_FREQ, 2, noise(4 * VA_BUFFER_FRAMES)));
    ASSERT_TRUE(writeOgg(path("three.ogg"), VA_DEVICE_FREQ, 3, std::vector<Sint16>(3 * 4 * VA_BUFFER_FRAMES, 500)));
    FILE* f = fopen(path("junk.ogg").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("OggS this is no Vorbis stream", f);
    fclose(f);
    ASSERT_TRUE(writeWav(path("good.wav"), VA_DEVICE_FREQ, 2, 16, bytesOf(ramp(2 * 700))));
    ASSERT_TRUE(writeWav(path("odd.wav"), VA_DEVICE_FREQ, 2, 12, std::vector<Uint8>(600, 7)));

    struct Case {
        const char* file;
        bool music;
        bool taken;  // the loader keeps its sound or its stream
    };
    const Case cases[] = {
        {"good.ogg", true, true},    // open while loaded, played, closed when deleted
        {"three.ogg", true, false},  // opened by the decoder, refused by the mixer
        {"junk.ogg", true, false},   // refused by the decoder
        {"good.wav", false, true},
        {"odd.wav", false, false},   // refused by SDL's reader
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The first round counts nothing: SDL keeps what it makes once (the thread's error message).
        long files = 0;
        int allocations = 0;
        for (int round = 0; round < 4; round++) {
            if (round == 1) {
                files = openFiles();
                allocations = SDL_GetNumAllocations();
            }
            if (c.music) {
                VA_Music_t* m = VA_LoadMusic(path(c.file).c_str());
                EXPECT_EQ(m->stream != nullptr, c.taken);
                if (round > 0) {
                    EXPECT_EQ(openFiles(), files + (c.taken ? 1 : 0)) << "a track reads its file as it plays";
                }
                VA_PlayMusic(m, -1);
                pull();
                VA_DeleteMusic(m);
            } else {
                VA_Sound_t* s = VA_LoadSound(path(c.file).c_str());
                EXPECT_EQ(s->buffer != nullptr, c.taken);
                if (round > 0) {
                    EXPECT_EQ(openFiles(), files) << "a sound is read whole";
                }
                VA_PlaySound(s, 0);
                pull();
                VA_DeleteSound(s);
            }
        }
        EXPECT_EQ(openFiles(), files);
        EXPECT_EQ(SDL_GetNumAllocations(), allocations);
    }
}

// Playing nothing is harmless, as deleting nothing is: the track and the channels stay as they
// were, and the channel number given back is one every channel operation ignores.
TEST_F(Mixer, PlayingNullChangesNothing) {
    VA_PlayMusic(nullptr, 0);
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_INVALID);
    EXPECT_EQ(pull(), std::vector<Sint16>(BUFFER_VALUES, 0));

    std::vector<Sint16> data;
    VA_Music_t* track = music(noise(4 * VA_BUFFER_FRAMES), &data);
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
    EXPECT_EQ(heard[0], Sint16(data[BUFFER_VALUES] + (2 * (BUFFER_VALUES + 1)) / 2));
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

    VA_Music_t* track = music(noise(VA_BUFFER_FRAMES / 4));
    VA_PlayMusic(track, 0);
    const int channel = VA_PlaySound(sound(std::vector<Sint16>(BUFFER_VALUES / 4, 6)), 0);
    SDL_Delay(3 * 1000 * VA_BUFFER_FRAMES / VA_DEVICE_FREQ);  // three buffers' time
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_PLAYING);
    EXPECT_EQ(track->pos, 0);
    EXPECT_EQ(VA_GetChannelState(channel), VA_CHANNEL_PLAYING);

    // With no device there is none to lose, and a device plugged in that still cannot be opened
    // is no reason to say the sound is back.
    EXPECT_EQ(VA_GetDevice(), 0u);
    EXPECT_FALSE(VA_DeviceRemoved(VA_GetDevice()));
    EXPECT_FALSE(VA_ReopenDevice());
    EXPECT_EQ(VA_GetDevice(), 0u);
}

// The real audio and decoder threads run while the main thread starts, stops and deletes sounds
// and music as fast as it can, and decodes ahead itself now and then. Under ThreadSanitizer any
// unguarded access is reported.
TEST(AudioThread, MainThreadChangesNeverRaceTheCallbackOrTheDecoder) {
    useHeadlessDrivers();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    VA_Init(VA_DEVICE_FREQ, VA_DEVICE_FORMAT, VA_DEVICE_CHANNELS);
    TempGameFolder folder(false);
    std::vector<std::string> files;
    for (int k = 0; k < 5; k++) {
        files.push_back(folder.data + "/track" + std::to_string(k) + ".ogg");
        ASSERT_TRUE(writeOgg(files.back(), VA_DEVICE_FREQ, 2, noise(500 + k * 9000, Uint32(k))));
    }

    // The callback really runs: a short track ends by itself.
    VA_Music_t* shortTrack = VA_LoadMusic(files[0].c_str());
    VA_PlayMusic(shortTrack, 0);
    const auto start = std::chrono::steady_clock::now();
    while (VA_GetMusicState() != VA_MUSIC_STOPPED && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        SDL_Delay(1);
    ASSERT_EQ(VA_GetMusicState(), VA_MUSIC_STOPPED) << "the audio thread never ran";

    VA_Sound_t* longSound = makeSound(ramp(8 * BUFFER_VALUES));
    std::vector<VA_Sound_t*> sounds;
    std::vector<VA_Music_t*> tracks;
    for (const std::string& file : files) tracks.push_back(VA_LoadMusic(file.c_str()));
    // 300 ms and at least 120 rounds, however slow a sanitizer or an emulator makes each.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (int i = 0; i < 120 || std::chrono::steady_clock::now() < end; i++) {
        sounds.push_back(makeSound(ramp(300 + i % 7 * 500)));
        VA_PlaySound(sounds.back(), i % 3 - 1);
        VA_PlaySound(longSound, 0);
        VA_PlayMusic(tracks[size_t(i) % tracks.size()], i % 2 - 1);
        if (i % 4 == 0) VA_PauseChannel(VA_ALL_CHANNELS);
        if (i % 4 == 2) VA_ResumeChannel(VA_ALL_CHANNELS);
        if (i % 6 == 1) VA_PauseMusic();
        if (i % 6 == 4) VA_ResumeMusic();
        if (i % 9 == 0) VA_StopMusic();
        if (i % 3 == 0) VA_FillMusicRing();
        VA_StopChannel(i % 5);
        (void)VA_GetChannelState(i % 5);
        (void)VA_GetMusicState();
        // Keep a few records alive while the callback plays them; free the oldest. Every so
        // often a track goes, the one the decoder may be working on among them, and comes back.
        if (sounds.size() > 3) {
            VA_DeleteSound(sounds.front());
            sounds.erase(sounds.begin());
        }
        if (i % 8 == 0) {
            const size_t k = size_t(i / 8) % tracks.size();
            VA_DeleteMusic(tracks[k]);
            tracks[k] = VA_LoadMusic(files[k].c_str());
        }
        if (i % 64 == 0) SDL_Delay(1);
    }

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

std::vector<Sint16> readValues(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Sint16> values(bytes.size() / sizeof(Sint16));
    memcpy(values.data(), bytes.data(), values.size() * sizeof(Sint16));
    return values;
}

// The decoder thread alone keeps the ring ahead of the real audio thread: what SDL's disk driver
// writes is the decoded track, pass after pass, with no gap at the loop points nor anywhere the
// ring wraps, then silence.
TEST(AudioThread, DecoderThreadFeedsTheDeviceEveryPassWithoutAGap) {
    TempGameFolder folder(false);
    const int ringFrames = int(VA_MUSIC_RING_BYTES / (VA_DEVICE_CHANNELS * sizeof(Sint16)));
    const TrackFile file = writeTrack(folder.data + "/track.ogg", noise(ringFrames * 5 / 4));
    const std::string out = folder.root + "/sound.raw";
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    ASSERT_EQ(SDL_AudioInit("disk"), 0) << SDL_GetError();
    VA_Init(VA_DEVICE_FREQ, VA_DEVICE_FORMAT, VA_DEVICE_CHANNELS);
    ASSERT_NE(VA_GetDevice(), 0u) << SDL_GetError();

    VA_Music_t* track = VA_LoadMusic(file.path.c_str());
    VA_PlayMusic(track, 1);
    const auto start = std::chrono::steady_clock::now();
    while (VA_GetMusicState() == VA_MUSIC_PLAYING && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
        SDL_Delay(5);
    EXPECT_EQ(VA_GetMusicState(), VA_MUSIC_STOPPED);
    waitThreeBuffers();
    VA_DeleteMusic(track);
    SDL_AudioQuit();  // the file is complete once the device is closed
    unsetenv("SDL_DISKAUDIOFILE");

    // The device wrote silence until the track started.
    std::vector<Sint16> heard = readValues(out);
    std::vector<Sint16> expected = expectedPasses(file.decoded, 1, file.decoded.size() * 2);
    auto sound = [](const std::vector<Sint16>& v) { return std::find_if(v.begin(), v.end(), [](Sint16 x) { return x != 0; }); };
    heard.erase(heard.begin(), sound(heard));
    expected.erase(expected.begin(), sound(expected));
    ASSERT_GE(heard.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin())) << "the two passes as decoded";
    EXPECT_EQ(std::count(heard.begin() + long(expected.size()), heard.end(), 0), long(heard.size() - expected.size()))
        << "silence after them";
}

// Without a device nothing runs the callback, and so nothing but the start of a track wakes the
// decoder thread: it fills the ring at once, so that a slow first frame cannot leave the first
// buffers short, and then sleeps until it is woken again instead of spinning.
TEST(AudioThread, DecoderThreadFillsTheRingAsATrackStartsThenSleeps) {
#ifdef _WIN32
    GTEST_SKIP() << "the decoder thread is watched through /proc, which Windows has not";
#endif
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    VA_Init(VA_DEVICE_FREQ, VA_DEVICE_FORMAT, VA_DEVICE_CHANNELS);
    ASSERT_EQ(VA_GetDevice(), 0u);
    // The thread takes its name once it runs.
    ASSERT_TRUE(waitFor([] { return decoderThreadState() != 0; })) << "no decoder thread";
    TempGameFolder folder(false);
    const int ringFrames = int(VA_MUSIC_RING_BYTES / (VA_DEVICE_CHANNELS * sizeof(Sint16)));
    VA_Music_t* track = VA_LoadMusic(writeTrack(folder.data + "/track.ogg", noise(ringFrames * 2)).path.c_str());
    VA_PlayMusic(track, -1);

    // Done when the thread has been seen waiting a few times in a row after it had time to wake.
    SDL_Delay(100);
    int waiting = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waiting < 3 && std::chrono::steady_clock::now() < end) {
        waiting = decoderThreadState() == 'S' ? waiting + 1 : 0;
        SDL_Delay(20);
    }
    EXPECT_EQ(VA_PumpMusic(), 0u) << "the ring is full before any callback";

    const std::clock_t before = std::clock();  // the CPU time of every thread of the process
    SDL_Delay(500);
    const double busy = double(std::clock() - before) / CLOCKS_PER_SEC;
    EXPECT_LT(busy, 0.1) << "seconds of CPU time in half a second of waiting";
    VA_DeleteMusic(track);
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

    TempGameFolder folder(false);
    VA_Music_t* track = VA_LoadMusic(writeTrack(folder.data + "/track.ogg", noise(64 * VA_BUFFER_FRAMES)).path.c_str());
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
    VA_Music_t* track = VA_LoadMusic(writeTrack(folder.data + "/track.ogg", noise(64 * VA_BUFFER_FRAMES)).path.c_str());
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
