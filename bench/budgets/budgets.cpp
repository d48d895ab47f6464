// SPDX-License-Identifier: MIT
// The instruction budgets of make bench, counted by callgrind (bench/budgets.sh runs this program
// under it and reads the counts; outside callgrind it only runs the same work). Each measured
// call is collected alone and written as its own callgrind dump named after it:
//   audio    one mixer callback of 1024 frames with the play music and five sounds playing
//   decode   a second of the play music decoded ahead into the ring, the decoder thread's work
//            (shown, not budgeted: it runs beside the game)
//   startup  start-up as main does it (platform, start-up media, game reset), up to the first
//            present of the logo
//   enter_*  entering a state as the main loop does: its media loaded, its loop run up to its
//            first present
//   frame    a drawn frame of the busiest play field with every message, through the software
//            renderer into the 768 x 576 window (window size 3)
//   tick     one tick of the rules on the busiest field
// Only the main thread is counted: callgrind starts every thread with collection off, and the
// decoder thread that VA_Init starts never turns it on.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <string>

#include "audio/vesk_audio.h"
#include "bench_game.h"
#include "worst_field.h"

extern "C" void __real_SDL_RenderPresent(SDL_Renderer* renderer);

namespace {

const int FRAMES = 20;
const int TICKS = 300;
const int CALLBACKS = 100;
const char* const SOUNDS[] = {"bullet", "balloon", "bubble1", "bubble2", "itemdrop"};

struct StateName {
    Uint8 state;
    const char* name;
};
const StateName STATES[] = {
    {GAME_STATE_LOGO, "enter_logo"},
    {GAME_STATE_INTRO, "enter_intro"},
    {GAME_STATE_TITLE, "enter_title"},
    {GAME_STATE_INSTRUCTIONS, "enter_instructions"},
    {GAME_STATE_PLAYING, "enter_playing"},
    {GAME_STATE_GAME_OVER_SCREEN, "enter_game_over"},
};

template <typename Work>
void measured(const char* name, Work work) {
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    work();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(name);
}

// While a measurement runs up to a first present: its name and the game whose loop it ends there.
const char* gUntilPresent = nullptr;
GameDirector* gPresenting = nullptr;

// Collects from here to the first present inside work, which ends the loop it is in.
template <typename Work>
void measuredToFirstPresent(const char* name, Work work) {
    gUntilPresent = name;
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    work();
    if (gUntilPresent != nullptr) fprintf(stderr, "budgets: %s presented nothing\n", name);
}

// Before the game opens the audio device: the callback is called here and nowhere else, and no
// decoder thread runs yet.
bool measureAudio() {
    const std::string media = benchGameDir() + "/media/";
    VA_Music_t* music = VA_LoadMusic((media + "music/playing.ogg").c_str());
    if (music == nullptr || music->stream == nullptr) return false;
    VA_PlayMusic(music, -1);
    VA_Sound_t* sounds[VA_MAX_CHANNELS] = {};
    for (int k = 0; k < VA_MAX_CHANNELS; k++) {
        sounds[k] = VA_LoadSound((media + "sound/" + SOUNDS[k] + ".wav").c_str());
        VA_PlaySound(sounds[k], -1);
    }
    Uint8 stream[VA_BUFFER_FRAMES * VA_DEVICE_CHANNELS * sizeof(Sint16)];
    for (int i = 0; i < CALLBACKS; i++) {
        VA_FillMusicRing();
        measured("audio", [&] { audioCallback(nullptr, stream, int(sizeof stream)); });
    }
    // A second of music taken from the full ring, then put back.
    VA_FillMusicRing();
    for (int i = 0; i < VA_DEVICE_FREQ / VA_BUFFER_FRAMES; i++) audioCallback(nullptr, stream, int(sizeof stream));
    measured("decode", [] { VA_FillMusicRing(); });
    VA_StopChannel(VA_ALL_CHANNELS);
    VA_StopMusic();
    for (VA_Sound_t* s : sounds) VA_DeleteSound(s);
    VA_DeleteMusic(music);
    return true;
}

}  // namespace

// Every present of the game's code comes here first (linked with --wrap=SDL_RenderPresent).
extern "C" void __wrap_SDL_RenderPresent(SDL_Renderer* renderer) {
    __real_SDL_RenderPresent(renderer);
    if (gUntilPresent == nullptr) return;
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(gUntilPresent);
    gUntilPresent = nullptr;
    if (gPresenting != nullptr) gPresenting->setGameStatus(GAME_STATE_QUIT);
}

int main() {
    if (!measureAudio()) {
        fprintf(stderr, "budgets: the play music did not load from %s\n", benchGameDir().c_str());
        return 1;
    }
    BenchGame* bench = nullptr;
    measuredToFirstPresent("startup", [&] {
        bench = new BenchGame();
        if (!bench->error.empty()) return;
        gPresenting = bench->game;
        bench->game->runState(GAME_STATE_LOGO);
    });
    if (!bench->error.empty()) {
        fprintf(stderr, "budgets: %s\n", bench->error.c_str());
        return 1;
    }
    GameDirector& g = *bench->game;
    {
        QuietStdout quiet;
        for (const StateName& s : STATES) {
            g.setGameStatus(s.state);
            measuredToFirstPresent(s.name, [&] { g.runState(s.state); });
        }
    }
    gPresenting = nullptr;

    g.setGameStatus(GAME_STATE_PLAYING);
    if (!g.loadMedia(GAME_STATE_PLAYING)) {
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
    delete bench;
    return 0;
}
