// SPDX-License-Identifier: MIT
// Music: every assets/music/NAME.song becomes media/music/NAME.ogg.
//
// A .song file holds, in any order:
//   tempo BPM                 beats a minute; one step of a phrase is a sixteenth note
//   loop                      the track repeats: notes ringing past the end continue at its start
//   level PEAK                peak level of the finished mix (0..1)
//   echo STEPS FEEDBACK WET   a ping-pong echo that instruments feed (their 'send' key)
//   tail SECONDS              for a track that does not loop: time left after the last step
//   accent SHARE              notes that start off the beat are this much quieter (the groove)
//   instrument NAME           followed by patch lines (synth.h keys: wave, duty, env, ...)
//   voice NAME INSTRUMENT     a melodic voice and its usual instrument
//   kit NAME                  a drum voice; its lines "hit LETTER INSTRUMENT [HZ]" follow (a
//                             letter named on several lines sounds all of them)
//   phrase NAME               followed by lines of steps (see below)
//   section NAME              followed by lines "VOICE [@INSTRUMENT] PHRASE[^SEMITONES]..."
//   song SECTION...           the order of the sections
// A step is a note name (c4, f#3, bb5), optionally with an arpeggio "+047" of semitone offsets in
// hex digits, or '.' to hold the note before, or '-' for silence; '|' marks bars for the reader and
// counts nothing. A drum step is a string of hit letters ("kh") or '.'/'-' for nothing. "x*4"
// repeats a step. In a section, each voice's phrases are played one after another and repeated to
// the length of the section's longest voice; voices not named are silent.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

#include "mediatool.h"
#include "ogg_writer.h"
#include "synth.h"

namespace fs = std::filesystem;

namespace {

const int STEPS_PER_BEAT = 4;
const double DEFAULT_LEVEL = 0.8;
const double DEFAULT_TAIL_SECONDS = 3.0;
// The end of a track that does not loop is faded over this time, after its last sounds died away.
const double END_FADE_SECONDS = 0.05;
const double SILENCE = 1e-4;
const double DEFAULT_HIT_HZ = 440.0;

struct PhraseRef {
    std::string name;
    int transpose = 0;
};
struct SectionVoice {
    std::string voice;
    std::string instrument;  // empty: the voice's own
    std::vector<PhraseRef> phrases;
};
struct Voice {
    std::string name;
    std::string instrument;
    bool kit = false;
    std::multimap<char, std::pair<std::string, double>> hits;  // instrument and pitch
};
struct Song {
    double tempo = 120;
    bool loop = false;
    double level = DEFAULT_LEVEL;
    double echoSteps = 0, echoFeedback = 0, echoWet = 0;
    double tail = DEFAULT_TAIL_SECONDS;
    double accent = 0;
    std::map<std::string, Patch> instruments;
    std::vector<Voice> voices;
    std::map<std::string, std::vector<std::string>> phrases;
    std::map<std::string, std::vector<SectionVoice>> sections;
    std::vector<std::string> order;
};

// One step of one voice after the song is laid out: the word written there, the transposition of
// its phrase and the instrument it plays with.
struct Step {
    std::string word = "-";
    int transpose = 0;
    std::string instrument;
};

bool parseSong(const std::string& path, Song& song) {
    std::vector<TextLine> lines;
    if (!readWords(path, lines)) {
        std::fprintf(stderr, "%s: cannot read\n", path.c_str());
        return false;
    }
    enum class Block { None, Instrument, Kit, Phrase, Section } block = Block::None;
    std::string current;
    for (const TextLine& line : lines) {
        const auto& w = line.words;
        auto fail = [&](const std::string& why) {
            std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), line.number, why.c_str());
            return false;
        };
        auto number = [&](size_t i, double& out) {
            return i < w.size() && parseNumber(w[i], out);
        };
        const std::string& key = w[0];
        if (key == "tempo") {
            if (w.size() != 2 || !number(1, song.tempo) || song.tempo <= 0) return fail("'tempo' takes one number");
            block = Block::None;
        } else if (key == "loop") {
            song.loop = true;
            block = Block::None;
        } else if (key == "level") {
            if (w.size() != 2 || !number(1, song.level)) return fail("'level' takes one number");
            block = Block::None;
        } else if (key == "accent") {
            if (w.size() != 2 || !number(1, song.accent)) return fail("'accent' takes one number");
            block = Block::None;
        } else if (key == "tail") {
            if (w.size() != 2 || !number(1, song.tail)) return fail("'tail' takes one number");
            block = Block::None;
        } else if (key == "echo") {
            if (w.size() != 4 || !number(1, song.echoSteps) || !number(2, song.echoFeedback) ||
                !number(3, song.echoWet))
                return fail("'echo' takes steps, feedback and wet level");
            block = Block::None;
        } else if (key == "instrument" || key == "phrase" || key == "section" || key == "kit") {
            if (w.size() != 2) return fail("'" + key + "' takes one name");
            current = w[1];
            if (key == "instrument") {
                song.instruments[current] = Patch();
                block = Block::Instrument;
            } else if (key == "phrase") {
                if (song.phrases.count(current)) return fail("phrase '" + current + "' defined twice");
                song.phrases[current];
                block = Block::Phrase;
            } else if (key == "section") {
                if (song.sections.count(current)) return fail("section '" + current + "' defined twice");
                song.sections[current];
                block = Block::Section;
            } else {
                Voice v;
                v.name = current;
                v.kit = true;
                song.voices.push_back(v);
                block = Block::Kit;
            }
        } else if (key == "voice") {
            if (w.size() != 3) return fail("'voice' takes a name and an instrument");
            song.voices.push_back(Voice{w[1], w[2], false, {}});
            block = Block::None;
        } else if (key == "song") {
            song.order.assign(w.begin() + 1, w.end());
            block = Block::None;
        } else if (block == Block::Instrument) {
            std::string error;
            if (!applyPatchKey(song.instruments[current], w, error)) return fail(error);
        } else if (block == Block::Kit) {
            double hz = DEFAULT_HIT_HZ;
            if (w.size() < 3 || w.size() > 4 || key != "hit" || w[1].size() != 1 || (w.size() == 4 && !number(3, hz)))
                return fail("expected 'hit LETTER INSTRUMENT [HZ]'");
            song.voices.back().hits.emplace(w[1][0], std::make_pair(w[2], hz));
        } else if (block == Block::Phrase) {
            auto& steps = song.phrases[current];
            for (const std::string& word : w) {
                if (word == "|") continue;
                size_t star = word.find('*');
                if (star != std::string::npos) {
                    double count;
                    if (!parseNumber(word.substr(star + 1), count) || count < 1) return fail("bad repeat '" + word + "'");
                    for (int i = 0; i < static_cast<int>(count); ++i) steps.push_back(word.substr(0, star));
                } else {
                    steps.push_back(word);
                }
            }
        } else if (block == Block::Section) {
            SectionVoice sv;
            sv.voice = key;
            for (size_t i = 1; i < w.size(); ++i) {
                if (w[i][0] == '@') {
                    sv.instrument = w[i].substr(1);
                    continue;
                }
                PhraseRef ref;
                size_t caret = w[i].find('^');
                ref.name = w[i].substr(0, caret);
                if (caret != std::string::npos) {
                    double t;
                    if (!parseNumber(w[i].substr(caret + 1), t)) return fail("bad transposition '" + w[i] + "'");
                    ref.transpose = static_cast<int>(t);
                }
                sv.phrases.push_back(ref);
            }
            song.sections[current].push_back(sv);
        } else {
            return fail("unexpected '" + key + "'");
        }
    }
    return true;
}

// Checks every name and lays the song out as one row of steps per voice.
bool layOut(const std::string& path, const Song& song, std::vector<std::vector<Step>>& rows, size_t& totalSteps) {
    auto fail = [&](const std::string& why) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), why.c_str());
        return false;
    };
    if (song.order.empty()) return fail("no 'song' line");
    for (const Voice& v : song.voices) {
        if (!v.kit && !song.instruments.count(v.instrument))
            return fail("voice '" + v.name + "' plays unknown instrument '" + v.instrument + "'");
        for (const auto& hit : v.hits)
            if (!song.instruments.count(hit.second.first))
                return fail("unknown drum instrument '" + hit.second.first + "'");
    }
    rows.assign(song.voices.size(), {});
    totalSteps = 0;
    for (const std::string& name : song.order) {
        auto section = song.sections.find(name);
        if (section == song.sections.end()) return fail("unknown section '" + name + "'");
        std::vector<std::vector<Step>> parts(song.voices.size());
        size_t length = 0;
        for (const SectionVoice& sv : section->second) {
            size_t v = 0;
            while (v < song.voices.size() && song.voices[v].name != sv.voice) ++v;
            if (v == song.voices.size()) return fail("section '" + name + "' names unknown voice '" + sv.voice + "'");
            std::string instrument = sv.instrument.empty() ? song.voices[v].instrument : sv.instrument;
            if (!song.voices[v].kit && !song.instruments.count(instrument))
                return fail("unknown instrument '" + instrument + "'");
            for (const PhraseRef& ref : sv.phrases) {
                auto phrase = song.phrases.find(ref.name);
                if (phrase == song.phrases.end()) return fail("unknown phrase '" + ref.name + "'");
                for (const std::string& word : phrase->second) parts[v].push_back(Step{word, ref.transpose, instrument});
            }
            length = std::max(length, parts[v].size());
        }
        for (size_t v = 0; v < parts.size(); ++v) {
            size_t written = parts[v].size();
            if (written > 0 && length % written != 0)
                return fail("in section '" + name + "', voice '" + song.voices[v].name + "' has " +
                            std::to_string(written) + " steps, which do not repeat evenly to " +
                            std::to_string(length));
            for (size_t i = 0; i < length; ++i) {
                Step s;
                if (written > 0) s = parts[v][i % written];
                rows[v].push_back(s);
            }
        }
        totalSteps += length;
    }
    return true;
}

// A note event of a melodic voice: its pitch word is "c4" or "c4+047".
bool parsePitch(const std::string& word, int transpose, double& freq, std::vector<int>& arp) {
    size_t plus = word.find('+');
    if (!noteFrequency(word.substr(0, plus), freq)) return false;
    freq *= std::pow(2.0, transpose / 12.0);
    arp.clear();
    if (plus != std::string::npos) {
        for (size_t i = plus + 1; i < word.size(); ++i) {
            char c = word[i];
            if (c >= '0' && c <= '9') arp.push_back(c - '0');
            else if (c >= 'a' && c <= 'f') arp.push_back(c - 'a' + 10);
            else return false;
        }
        if (arp.empty()) return false;
    }
    return true;
}

// FNV-1a: the same seed for the same note on every platform, so the noise of a drum never changes.
uint32_t textHash(const std::string& text) {
    const uint32_t FNV_OFFSET = 2166136261u;
    const uint32_t FNV_PRIME = 16777619u;
    uint32_t h = FNV_OFFSET;
    for (unsigned char c : text) h = (h ^ c) * FNV_PRIME;
    return h;
}

class Renderer {
public:
    Renderer(const Song& song, size_t stepFrames, size_t totalFrames)
        : mSong(song), mStepFrames(stepFrames) {
        mDry.resize(totalFrames);
        mSend.resize(totalFrames);
    }

    void play(const std::string& instrument, double freq, const std::vector<int>& arp, size_t step, size_t steps,
              const std::string& key) {
        double gain = step % STEPS_PER_BEAT == 0 ? 1.0 : 1.0 - mSong.accent;
        Patch patch = mSong.instruments.at(instrument);
        if (!arp.empty()) {
            patch.arp = arp;
            patch.arpOnce = false;
        }
        double hold = steps * mStepFrames * patch.gate / SYNTH_SAMPLE_RATE;
        std::string cacheKey = instrument + "|" + key + "|" + std::to_string(steps);
        auto cached = mNotes.find(cacheKey);
        if (cached == mNotes.end()) {
            uint32_t seed = textHash(cacheKey);
            cached = mNotes.emplace(cacheKey, renderNote(patch, freq, hold, seed)).first;
        }
        size_t offset = step * mStepFrames;
        mixNote(mDry, cached->second, offset, gain, patch.pan, mSong.loop);
        if (patch.send > 0) mixNote(mSend, cached->second, offset, gain * patch.send, patch.pan, mSong.loop);
    }

    // Adds the echo of everything sent to it. A looping track is echoed twice round so that the
    // repeats of its last bars continue over its first ones, as they will when the mixer loops it.
    StereoBuffer finish() {
        size_t n = std::max(mDry.frames(), mSend.frames());
        mDry.resize(n);
        mSend.resize(n);
        size_t delay = static_cast<size_t>(mSong.echoSteps * mStepFrames);
        if (delay > 0 && mSong.echoWet > 0 && n > delay) {
            StereoBuffer wet;
            wet.resize(n);
            int passes = mSong.loop ? 2 : 1;
            for (int pass = 0; pass < passes; ++pass)
                for (size_t i = 0; i < n; ++i) {
                    bool before = i < delay;
                    if (before && !mSong.loop) {
                        wet.left[i] = 0;
                        wet.right[i] = 0;
                        continue;
                    }
                    size_t j = before ? i + n - delay : i - delay;
                    float in = 0.5f * (mSend.left[j] + mSend.right[j]);
                    float fb = static_cast<float>(mSong.echoFeedback);
                    float l = in + fb * wet.right[j];
                    float r = fb * wet.left[j];
                    wet.left[i] = l;
                    wet.right[i] = r;
                }
            float g = static_cast<float>(mSong.echoWet);
            for (size_t i = 0; i < n; ++i) {
                mDry.left[i] += g * wet.left[i];
                mDry.right[i] += g * wet.right[i];
            }
        }
        return mDry;
    }

private:
    const Song& mSong;
    size_t mStepFrames;
    StereoBuffer mDry, mSend;
    std::map<std::string, std::vector<float>> mNotes;
};

bool renderSong(const std::string& path, const Song& song, StereoBuffer& out) {
    std::vector<std::vector<Step>> rows;
    size_t totalSteps = 0;
    if (!layOut(path, song, rows, totalSteps)) return false;
    double exactStep = 60.0 * SYNTH_SAMPLE_RATE / (song.tempo * STEPS_PER_BEAT);
    size_t stepFrames = static_cast<size_t>(std::lround(exactStep));
    if (song.loop && std::fabs(exactStep - stepFrames) > 1e-9) {
        std::fprintf(stderr, "%s: a looping track needs a whole number of samples a step (tempo %g gives %g)\n",
                     path.c_str(), song.tempo, exactStep);
        return false;
    }
    size_t frames = totalSteps * stepFrames;
    size_t tailFrames = song.loop ? 0 : static_cast<size_t>(song.tail * SYNTH_SAMPLE_RATE);
    Renderer renderer(song, stepFrames, frames + tailFrames);

    for (size_t v = 0; v < rows.size(); ++v) {
        const Voice& voice = song.voices[v];
        const auto& row = rows[v];
        for (size_t i = 0; i < row.size(); ++i) {
            const Step& s = row[i];
            if (s.word == "." || s.word == "-") continue;
            if (voice.kit) {
                for (char c : s.word) {
                    auto range = voice.hits.equal_range(c);
                    if (range.first == range.second) {
                        std::fprintf(stderr, "%s: drum voice '%s' has no hit '%c'\n", path.c_str(), voice.name.c_str(), c);
                        return false;
                    }
                    for (auto hit = range.first; hit != range.second; ++hit)
                        renderer.play(hit->second.first, hit->second.second, {}, i, 1, "hit");
                }
                continue;
            }
            double freq;
            std::vector<int> arp;
            if (!parsePitch(s.word, s.transpose, freq, arp)) {
                std::fprintf(stderr, "%s: voice '%s' step %zu: bad note '%s'\n", path.c_str(), voice.name.c_str(), i,
                             s.word.c_str());
                return false;
            }
            size_t length = 1;
            while (i + length < row.size() && row[i + length].word == ".") ++length;
            renderer.play(s.instrument, freq, arp, i, length, s.word + "^" + std::to_string(s.transpose));
        }
    }
    out = renderer.finish();

    if (!song.loop) {
        // The last notes ring out for the tail, then the track ends in silence.
        size_t end = std::min(out.frames(), frames + tailFrames);
        out.resize(end);
        size_t fade = static_cast<size_t>(END_FADE_SECONDS * SYNTH_SAMPLE_RATE);
        for (size_t i = 0; i < fade && i < end; ++i) {
            float g = static_cast<float>(i) / fade;
            out.left[end - 1 - i] *= g;
            out.right[end - 1 - i] *= g;
        }
    }
    float peak = peakLevel(out);
    if (peak <= SILENCE) {
        std::fprintf(stderr, "%s: the track is silent\n", path.c_str());
        return false;
    }
    float gain = static_cast<float>(song.level / peak);
    for (size_t i = 0; i < out.frames(); ++i) {
        out.left[i] *= gain;
        out.right[i] *= gain;
    }
    return true;
}

}  // namespace

bool buildMusic(const std::string& assetsDir, const std::string& mediaDir) {
    const fs::path source = fs::path(assetsDir) / "music";
    const fs::path target = fs::path(mediaDir) / "music";
    std::error_code ec;
    fs::create_directories(target, ec);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(source, ec))
        if (entry.path().extension() == ".song") files.push_back(entry.path());
    if (ec || files.empty()) {
        std::fprintf(stderr, "no music sources in %s\n", source.c_str());
        return false;
    }
    std::sort(files.begin(), files.end());
    // Each track is rendered and encoded on its own thread: the encoder is most of the tool's time.
    std::vector<char> results(files.size(), 0);
    std::vector<std::thread> workers;
    for (size_t i = 0; i < files.size(); ++i)
        workers.emplace_back([&, i] {
            const fs::path& file = files[i];
            Song song;
            StereoBuffer track;
            results[i] = parseSong(file.string(), song) && renderSong(file.string(), song, track) &&
                         writeOgg((target / (file.stem().string() + ".ogg")).string(), track);
        });
    for (std::thread& w : workers) w.join();
    return std::all_of(results.begin(), results.end(), [](char r) { return r != 0; });
}
