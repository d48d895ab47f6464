// SPDX-License-Identifier: MIT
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
const double PI = 3.14159265358979323846;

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
// The mixer copies music at full level and adds effects at half, so the music peaks well below
// full scale: the effects sit above it and one of them at its peak never clips with it.
const double MUSIC_PEAK_MIN = 0.3;
const double MUSIC_PEAK_MAX = 0.5;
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
    {"playing.ogg", true, 90.0, 120.0, 150},  // a game lasts many loops of it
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

// A sound that sits off zero thumps when the mixer starts and stops it, and wastes headroom.
TEST_F(MediaAudio, SoundsAreCentredOnZero) {
    const double MOST_OFFSET = 0.003;  // of full scale, per channel
    for (const char* name : SOUND_FILES) {
        SCOPED_TRACE(name);
        Pcm pcm = loadWav(mediaPath(std::string("sound/") + name));
        ASSERT_GT(pcm.frames(), 0u);
        for (int c = 0; c < pcm.channels; ++c) {
            double sum = 0;
            for (size_t i = 0; i < pcm.frames(); ++i) sum += pcm.samples[i * pcm.channels + c] / FULL_SCALE;
            EXPECT_LE(std::fabs(sum / pcm.frames()), MOST_OFFSET) << "channel " << c;
        }
    }
}

// Every effect peaks at the same level, so one that holds its level for long (a sustained tone)
// sounds far louder than the rest. Compared by the loudest 400 ms of each.
TEST_F(MediaAudio, NoEffectStandsFarAboveTheOthers) {
    const double MOST_ABOVE_MEDIAN_DB = 5.0;
    const size_t window = AUDIO_RATE * 2 / 5, hop = AUDIO_RATE / 40;
    std::map<std::string, double> loudest;
    for (const char* name : SOUND_FILES) {
        Pcm pcm = loadWav(mediaPath(std::string("sound/") + name));
        double most = 0;
        for (size_t at = 0; at == 0 || at + window <= pcm.frames(); at += hop) most = std::max(most, rmsOf(pcm, at, window));
        loudest[name] = 20.0 * std::log10(most);
    }
    std::vector<double> levels;
    for (const auto& [name, db] : loudest) levels.push_back(db);
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    double median = levels[levels.size() / 2];
    for (const auto& [name, db] : loudest)
        EXPECT_LE(db - median, MOST_ABOVE_MEDIAN_DB) << name << " at " << db << " dB against the median " << median;
}

// The title crash (also the TNT blast) must carry on a small speaker, which plays little below
// 150 Hz: at least this share of its energy passes a gentle 150 Hz high-pass (two one-pole stages).
TEST_F(MediaAudio, TheCrashHasABodyAboveTheDeepThud) {
    const double LEAST_SHARE = 0.45;
    Pcm pcm = loadWav(mediaPath("sound/title.wav"));
    ASSERT_GT(pcm.frames(), 0u);
    const double k = 1.0 - std::exp(-2.0 * PI * 150.0 / AUDIO_RATE);
    double low1 = 0, low2 = 0, all = 0, passed = 0;
    for (size_t i = 0; i < pcm.frames(); ++i) {
        double x = pcm.samples[i * pcm.channels] / FULL_SCALE;
        low1 += k * (x - low1);
        double y = x - low1;
        low2 += k * (y - low2);
        double z = y - low2;
        all += x * x;
        passed += z * z;
    }
    EXPECT_GE(passed / all, LEAST_SHARE);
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

// The play theme comes round many times in a game; its breakdown must be heard as one: a stretch
// of several seconds clearly below the rest of the track, after which the music comes back.
TEST_F(MediaAudio, ThePlayThemeBreaksDownAndComesBack) {
    const double WINDOW_SECONDS = 2.0;
    const size_t BREAKDOWN_WINDOWS = 4;    // at least 8 s...
    const double BREAKDOWN_BELOW_DB = 5.0;  // ...this far below the track's median window
    const Pcm& pcm = sTracks["playing.ogg"];
    const size_t window = static_cast<size_t>(WINDOW_SECONDS * AUDIO_RATE);
    ASSERT_GT(pcm.frames(), 8 * window);
    std::vector<double> levels;
    for (size_t at = 0; at + window <= pcm.frames(); at += window) levels.push_back(20 * std::log10(rmsOf(pcm, at, window)));
    std::vector<double> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    double median = sorted[sorted.size() / 2];
    size_t run = 0, longest = 0, longestEnd = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        run = levels[i] <= median - BREAKDOWN_BELOW_DB ? run + 1 : 0;
        if (run > longest) longest = run, longestEnd = i;
    }
    EXPECT_GE(longest, BREAKDOWN_WINDOWS) << "no quiet stretch of " << BREAKDOWN_WINDOWS * WINDOW_SECONDS << " s";
    ASSERT_LT(longestEnd + 2, levels.size()) << "the breakdown runs into the end of the track";
    EXPECT_GT(levels[longestEnd + 2], median - BREAKDOWN_BELOW_DB / 2) << "the music does not come back after it";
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

// Level (dB, relative to full scale) of the component at `hz` in a Hann-windowed stretch of the
// left channel, by the Goertzel recurrence.
double levelAt(const Pcm& pcm, size_t first, size_t count, double hz) {
    double w = 2.0 * PI * hz / pcm.rate, coeff = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0, windowSum = 0;
    for (size_t i = 0; i < count; ++i) {
        double hann = 0.5 - 0.5 * std::cos(2.0 * PI * i / (count - 1));
        windowSum += hann;
        double s0 = pcm.samples[(first + i) * pcm.channels] / FULL_SCALE * hann + coeff * s1 - s2;
        s2 = s1, s1 = s0;
    }
    double magnitude = std::sqrt(s1 * s1 + s2 * s2 - coeff * s1 * s2) * 2.0 / windowSum;
    return 20.0 * std::log10(magnitude + 1e-12);
}

// A high pulse, saw or triangle note must hold its own harmonics only. Harmonics past half the sample rate
// that a naive waveform leaves in fold back as tones that belong to no note: fizz.
TEST(MediaSynth, HighNotesHoldNoFoldedBackTones) {
    SKIP_WITHOUT_MEDIA_TOOL();
    // At 3100 Hz a square has its harmonics at 3100, 9300, 15500 Hz, and the next ones (21700,
    // 27900, 34100 ... Hz) fold back from 24000 Hz to 20100, 13900, 7700, 1500, 4700, 10900 Hz;
    // a triangle has the same harmonics, weaker, and the saw's even ones fold back between them.
    struct Probe {
        const char* name;
        const char* wave;
        std::vector<double> harmonics, foldedBack;
    };
    const Probe probes[] = {
        {"square", "wave square\nduty 0.5\n", {3100, 9300}, {1500, 4700, 7700, 10900, 13900}},
        {"saw", "wave saw\n", {3100, 6200, 9300}, {1400, 4500, 7600, 10700, 13800}},
        {"triangle", "wave triangle\n", {3100, 9300}, {1500, 4700, 7700, 10900, 13900}},
    };
    const double MOST_FOLDED_BACK_DB = -70.0;  // below the note's own fundamental
    const double WEAKEST_HARMONIC_DB = -25.0;  // a triangle's third harmonic is a ninth (-19 dB)
    const int RATE = AUDIO_RATE;
    fs::path root = fs::temp_directory_path() / ("brewquake_synth_" + std::to_string(::getpid()));
    fs::create_directories(root / "assets" / "sound");
    for (const Probe& p : probes)
        std::ofstream(root / "assets" / "sound" / (std::string(p.name) + ".sfx"))
            << "layer\n" << p.wave << "freq 3100\nenv 0.001 0.01 1 0.01\nhold 0.5\n";
    std::string command = "\"" + builtMediaTool() + "\" \"" + (root / "assets").string() + "\" \"" +
                          (root / "media").string() + "\" sound > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        Pcm pcm = loadWav((root / "media" / "sound" / (std::string(p.name) + ".wav")).string());
        ASSERT_GT(pcm.frames(), static_cast<size_t>(RATE) * 9 / 20);
        const size_t first = RATE / 20, count = RATE * 2 / 5;  // 0.4 s of the held note
        double fundamental = levelAt(pcm, first, count, 3100);
        for (double hz : p.harmonics)
            EXPECT_GT(levelAt(pcm, first, count, hz), fundamental + WEAKEST_HARMONIC_DB) << "its harmonic at " << hz << " Hz";
        for (double hz : p.foldedBack)
            EXPECT_LT(levelAt(pcm, first, count, hz), fundamental + MOST_FOLDED_BACK_DB) << "a tone at " << hz << " Hz";
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}

// The build runs the media tool; running it again on the same sources gives the same bytes.
TEST_F(MediaAudio, TheToolWritesTheSameFilesEveryTime) {
    SKIP_WITHOUT_MEDIA_TOOL();
    const std::string tool = builtMediaTool();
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
