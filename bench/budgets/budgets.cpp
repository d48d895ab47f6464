// SPDX-License-Identifier: MIT
// The instruction budgets of make bench, counted by callgrind (bench/budgets.sh runs this program
// under it and reads the counts; outside callgrind it only runs the same work). Each measured
// call is collected alone and written as its own callgrind dump named after it:
//   load     loading the play state's media (its textures, sounds and the play music decoded)
//   frame    a drawn frame of the busiest play field with every message, through the software
//            renderer into the 768 x 576 window (window size 3)
//   tick     one tick of the rules on the busiest field
//   audio    one mixer callback of 1024 frames with the play music and five sounds playing
#include <valgrind/callgrind.h>

#include <cstdio>
#include <string>

#include "audio/vesk_audio.h"
#include "bench_game.h"
#include "worst_field.h"

namespace {

const int FRAMES = 20;
const int TICKS = 300;
const int CALLBACKS = 100;
const char* const SOUNDS[] = {"bullet", "balloon", "bubble1", "bubble2", "itemdrop"};

template <typename Work>
void measured(const char* name, Work work) {
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    work();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(name);
}

// Before the game opens the audio device: the callback is called here and nowhere else.
bool measureAudio() {
    const std::string media = benchGameDir() + "/media/";
    VA_Music_t* music = VA_LoadMusic((media + "music/playing.ogg").c_str());
    if (music == nullptr || music->output == nullptr) return false;
    VA_PlayMusic(music, -1);
    VA_Sound_t* sounds[VA_MAX_CHANNELS] = {};
    for (int k = 0; k < VA_MAX_CHANNELS; k++) {
        sounds[k] = VA_LoadSound((media + "sound/" + SOUNDS[k] + ".wav").c_str());
        VA_PlaySound(sounds[k], -1);
    }
    Uint8 stream[VA_BUFFER_FRAMES * VA_DEVICE_CHANNELS * sizeof(Sint16)];
    for (int i = 0; i < CALLBACKS; i++) measured("audio", [&] { audioCallback(nullptr, stream, int(sizeof stream)); });
    VA_StopChannel(VA_ALL_CHANNELS);
    VA_StopMusic();
    for (VA_Sound_t* s : sounds) VA_DeleteSound(s);
    VA_DeleteMusic(music);
    return true;
}

}  // namespace

int main() {
    if (!measureAudio()) {
        fprintf(stderr, "budgets: the play music did not load from %s\n", benchGameDir().c_str());
        return 1;
    }
    BenchGame bench;
    if (!bench.error.empty()) {
        fprintf(stderr, "budgets: %s\n", bench.error.c_str());
        return 1;
    }
    GameDirector& g = *bench.game;
    bool loaded = false;
    {
        QuietStdout quiet;
        measured("load", [&] { loaded = g.loadMedia(GAME_STATE_PLAYING); });
    }
    if (!loaded) {
        fprintf(stderr, "budgets: the play media did not load\n");
        return 1;
    }
    fillWorstField(g);
    showEveryMessage(g);
    // The first frame lays the kept backdrop; the budget is for the frames of play after it.
    drawPlayFrame(g);
    for (int i = 0; i < FRAMES; i++) measured("frame", [&] { drawPlayFrame(g); });
    g.mTimeStopped = false;
    for (int i = 0; i < TICKS; i++) {
        refillWorstField(g);
        measured("tick", [&] { g.updatePlayField(); });
    }
    g.unLoadMedia(GAME_STATE_PLAYING);
    return 0;
}
