// The built sound effects and music tracks, read back with the decoders the game itself uses.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/headless.h"
#include "support/program.h"

namespace fs = std::filesystem;

namespace {

const int AUDIO_RATE = 48000;
const int AUDIO_CHANNELS = 2;
const double FULL_SCALE = 32767.0;

// Sound effects: short, and peaking at about -1 dBFS.
const double SOUND_MIN_SECONDS = 0.035;
const double SOUND_MAX_SECONDS = 1.5;
const double SOUND_PEAK_MIN_DB = -1.5;
const double SOUND_PEAK_MAX_DB = -0.5;
// No click: the first and last frames are close to silence and the level rises over a fade.
const int EDGE_SILENCE = 100;
const double FADE_SECONDS = 0.0005;
const double FADE_MAX_LEVEL = 0.25;

// Music: loud enough to carry the game, never silent for long, and of the lengths the screens need.
const double MUSIC_PEAK_MIN = 0.4;
const double MUSIC_PEAK_MAX = 0.98;
const double MUSIC_WINDOW_SECONDS = 2.5;
const double MUSIC_WINDOW_MIN_RMS = 0.01;

struct Pcm {
    int channels = 0;
    int rate = 0;
    std::vector<Sint16> samples;  // interleaved
    size_t frames() const { return channels ? samples.size() / channels : 0; }
    double seconds() const { return rate ? static_cast<double>(frames()) / rate : 0; }
};

std::string mediaPath(const std::string& relative) { return builtGameDir() + "/media/" + relative; }

Pcm loadWav(const std::string& path) {
    Pcm pcm;
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1, &spec, &buffer, &length)) return pcm;
    EXPECT_EQ(spec.format, AUDIO_S16LSB) << path;
    pcm.channels = spec.channels;
    pcm.rate = spec.freq;
    pcm.samples.resize(length / sizeof(Sint16));
    std::memcpy(pcm.samples.data(), buffer, pcm.samples.size() * sizeof(Sint16));
    SDL_FreeWAV(buffer);
    return pcm;
}

Pcm loadOgg(const std::string& path) {
    Pcm pcm;
    short* decoded = nullptr;
    int frames = stb_vorbis_decode_filename(path.c_str(), &pcm.channels, &pcm.rate, &decoded);
    if (frames <= 0 || !decoded) return pcm;
    pcm.samples.assign(decoded, decoded + static_cast<size_t>(frames) * pcm.channels);
    free(decoded);
    return pcm;
}

int peakOf(const Pcm& pcm, size_t firstFrame, size_t frameCount) {
    int peak = 0;
    size_t end = std::min(pcm.frames(), firstFrame + frameCount);
    for (size_t i = firstFrame * pcm.channels; i < end * pcm.channels; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(pcm.samples[i])));
    return peak;
}

double rmsOf(const Pcm& pcm, size_t firstFrame, size_t frameCount) {
    double sum = 0;
    size_t end = std::min(pcm.frames(), firstFrame + frameCount);
    for (size_t i = firstFrame * pcm.channels; i < end * pcm.channels; ++i) {
        double x = pcm.samples[i] / FULL_SCALE;
        sum += x * x;
    }
    size_t n = (end - firstFrame) * pcm.channels;
    return n ? std::sqrt(sum / n) : 0;
}

std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* SOUND_FILES[] = {
    "balloon.wav",   "bullet.wav",     "menu_select.wav", "menu_cancel.wav", "menu_move.wav",   "title.wav",
    "player_collision.wav", "hiscore.wav", "itemdrop.wav", "itempickup.wav", "coffeeout.wav",
    "stage_change.wav", "bubble1.wav", "bubble2.wav", "bubble3.wav", "bubble4.wav"};

struct Track {
    const char* file;
    bool loops;
    double minSeconds, maxSeconds;
    int beatsPerMinute;  // a looping track holds whole bars of four beats, so its beat runs on across the join
};
const int BEATS_PER_BAR = 4;
const Track TRACKS[] = {
    {"intro.ogg", false, 60.0, 70.0, 96},  // the intro's story lasts about 65 s
    {"title.ogg", true, 30.0, 90.0, 128},
    {"playing.ogg", true, 30.0, 90.0, 150},
};

class MediaAudio : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const Track& t : TRACKS) sTracks[t.file] = loadOgg(mediaPath(std::string("music/") + t.file));
    }
    static void TearDownTestSuite() { sTracks.clear(); }
    static std::map<std::string, Pcm> sTracks;
};
std::map<std::string, Pcm> MediaAudio::sTracks;

TEST_F(MediaAudio, EverySoundLoadsInTheMixersFormatWithItsLengthAndLevel) {
    for (const char* name : SOUND_FILES) {
        SCOPED_TRACE(name);
        Pcm pcm = loadWav(mediaPath(std::string("sound/") + name));
        ASSERT_FALSE(pcm.samples.empty()) << SDL_GetError();
        EXPECT_EQ(pcm.rate, AUDIO_RATE);
        EXPECT_EQ(pcm.channels, AUDIO_CHANNELS);
        EXPECT_GE(pcm.seconds(), SOUND_MIN_SECONDS);
        EXPECT_LE(pcm.seconds(), SOUND_MAX_SECONDS);
        double peakDb = 20.0 * std::log10(peakOf(pcm, 0, pcm.frames()) / FULL_SCALE);
        EXPECT_GE(peakDb, SOUND_PEAK_MIN_DB);
        EXPECT_LE(peakDb, SOUND_PEAK_MAX_DB);
    }
}

TEST_F(MediaAudio, SoundsStartAndEndWithoutAClick) {
    size_t fade = static_cast<size_t>(FADE_SECONDS * AUDIO_RATE);
    for (const char* name : SOUND_FILES) {
        SCOPED_TRACE(name);
        Pcm pcm = loadWav(mediaPath(std::string("sound/") + name));
        ASSERT_GT(pcm.frames(), 2 * fade);
        EXPECT_LE(peakOf(pcm, 0, 1), EDGE_SILENCE);
        EXPECT_LE(peakOf(pcm, pcm.frames() - 1, 1), EDGE_SILENCE);
        EXPECT_LE(peakOf(pcm, 0, fade), FADE_MAX_LEVEL * FULL_SCALE);
        EXPECT_LE(peakOf(pcm, pcm.frames() - fade, fade), FADE_MAX_LEVEL * FULL_SCALE);
    }
}

TEST_F(MediaAudio, EverySoundIsItsOwn) {
    std::map<std::vector<Sint16>, std::string> seen;
    for (const char* name : SOUND_FILES) {
        Pcm pcm = loadWav(mediaPath(std::string("sound/") + name));
        auto [it, fresh] = seen.emplace(pcm.samples, name);
        EXPECT_TRUE(fresh) << name << " is the same sound as " << it->second;
    }
}

TEST_F(MediaAudio, EveryTrackDecodesAtTheMixersRateWithItsLength) {
    for (const Track& t : TRACKS) {
        SCOPED_TRACE(t.file);
        const Pcm& pcm = sTracks[t.file];
        ASSERT_FALSE(pcm.samples.empty());
        EXPECT_EQ(pcm.rate, AUDIO_RATE);
        EXPECT_EQ(pcm.channels, AUDIO_CHANNELS);
        EXPECT_GE(pcm.seconds(), t.minSeconds);
        EXPECT_LE(pcm.seconds(), t.maxSeconds);
        if (t.loops) {
            const size_t barFrames = static_cast<size_t>(AUDIO_RATE) * 60 * BEATS_PER_BAR / t.beatsPerMinute;
            EXPECT_EQ(pcm.frames() % barFrames, 0u) << pcm.frames() << " frames";
        }
        double peak = peakOf(pcm, 0, pcm.frames()) / FULL_SCALE;
        EXPECT_GE(peak, MUSIC_PEAK_MIN);
        EXPECT_LE(peak, MUSIC_PEAK_MAX);
    }
}

TEST_F(MediaAudio, TracksPlayThroughoutWithoutFallingSilent) {
    size_t window = static_cast<size_t>(MUSIC_WINDOW_SECONDS * AUDIO_RATE);
    for (const Track& t : TRACKS) {
        SCOPED_TRACE(t.file);
        const Pcm& pcm = sTracks[t.file];
        ASSERT_GT(pcm.frames(), window);
        // The intro's last window holds its ending, which dies away on purpose.
        size_t last = t.loops ? pcm.frames() - window : pcm.frames() - 2 * window;
        for (size_t at = 0; at <= last; at += window / 2)
            EXPECT_GE(rmsOf(pcm, at, window), MUSIC_WINDOW_MIN_RMS) << "at " << double(at) / AUDIO_RATE << " s";
    }
}

TEST_F(MediaAudio, TheIntroEndsInSilence) {
    const Pcm& pcm = sTracks["intro.ogg"];
    ASSERT_GT(pcm.frames(), static_cast<size_t>(AUDIO_RATE));
    EXPECT_LE(peakOf(pcm, pcm.frames() - 1, 1), EDGE_SILENCE);
    // The final chord rings out: the last tenth of a second is far quieter than the music.
    EXPECT_LT(rmsOf(pcm, pcm.frames() - AUDIO_RATE / 10, AUDIO_RATE / 10), 0.1 * rmsOf(pcm, 0, pcm.frames()));
}

// The mixer plays the first sample right after the last one. The step between them must be no
// larger than nine in ten of the music's own steps from one sample to the next: a click, a gap or a
// note cut off at the end shows as a far larger jump.
TEST_F(MediaAudio, LoopingTracksJoinTheirEndToTheirStart) {
    const size_t ORDINARY_PERCENT = 90;
    for (const Track& t : TRACKS) {
        if (!t.loops) continue;
        SCOPED_TRACE(t.file);
        const Pcm& pcm = sTracks[t.file];
        const size_t n = pcm.frames();
        ASSERT_GT(n, 2u);
        for (int c = 0; c < pcm.channels; ++c) {
            auto at = [&](size_t i) { return static_cast<int>(pcm.samples[i * pcm.channels + c]); };
            std::vector<int> steps;
            for (size_t i = 1; i < n; ++i) steps.push_back(std::abs(at(i) - at(i - 1)));
            std::nth_element(steps.begin(), steps.begin() + steps.size() * ORDINARY_PERCENT / 100, steps.end());
            int ordinary = steps[steps.size() * ORDINARY_PERCENT / 100];
            EXPECT_LE(std::abs(at(0) - at(n - 1)), ordinary) << "channel " << c;
        }
        // Music runs across the join (a gap would show as silence at either side).
        size_t edge = AUDIO_RATE / 20;
        EXPECT_GT(peakOf(pcm, 0, edge), EDGE_SILENCE);
        EXPECT_GT(peakOf(pcm, n - edge, edge), EDGE_SILENCE);
    }
}

// The build runs the media tool; running it again on the same sources gives the same bytes.
TEST_F(MediaAudio, TheToolWritesTheSameFilesEveryTime) {
    const std::string tool = builtMediaTool();
    if (tool.empty()) GTEST_SKIP() << "this build copies its media: no media tool of its own";
    ASSERT_TRUE(fs::exists(tool)) << tool;
    fs::path out = fs::temp_directory_path() / ("brewquake_audio_" + std::to_string(::getpid()));
    std::string command = "\"" + tool + "\" \"" + std::string(BREWQUAKE_SOURCE_DIR) + "/assets\" \"" + out.string() +
                          "\" sound music > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : SOUND_FILES)
        EXPECT_EQ(fileBytes((out / "sound" / name).string()), fileBytes(mediaPath(std::string("sound/") + name)))
            << name;
    for (const Track& t : TRACKS)
        EXPECT_EQ(fileBytes((out / "music" / t.file).string()), fileBytes(mediaPath(std::string("music/") + t.file)))
            << t.file;
    std::error_code ec;
    fs::remove_all(out, ec);
}

}  // namespace
