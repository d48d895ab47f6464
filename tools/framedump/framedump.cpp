// SPDX-License-Identifier: MIT
// brewquake-framedump: every frame the game presents, as the window shows it, written as one line
// "<frame> <state> <hash>" (FNV-1a 64 of the 768 x 576 window read back before each present).
// The game runs its own loops on the dummy video driver with SDL's software renderer, on a clock
// that moves 17 ms per present, so every pass runs one logic tick and a run is the same frame by
// frame on every machine. A script of key presses takes it through every screen: the logo, the
// intro, the idle title, the demo, the instructions, the title menu and the options menu, a game
// with its start banner, shots, the pause menu, a death and the game-over screen.
//
//   brewquake-framedump [--seed N] GAME_FOLDER [PPM_FOLDER FRAME...]
//
// The run seeds rand() with 7, or with N: the title's background pattern is the game reset's one
// draw, and a seed of the other pattern (2) shows the title the other way.
// Two builds draw the same picture when their lists are the same (diff them); the frames named
// after PPM_FOLDER are also written there as pictures, to see where two lists part.
//
//   brewquake-framedump [--seed N] GAME_FOLDER --audio RAW_FILE [PPM_FOLDER FRAME...]
//
// also writes every byte the mixer gives the audio device, as SDL's disk driver would (signed
// 16-bit stereo at 48000 Hz, no header): the device is paused, so SDL's audio thread never calls
// the callback, and after each present the callback is called here for the buffers that the 17 ms
// of the clock have used up, with the music decoded ahead first, as far as the ring takes. Two
// builds sound the same when their files are the same (cmp).
#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "audio/vesk_audio.h"
#include "game/gamedirector.h"
#include "platform/gameclock.h"
#include "quiet_stdout.h"

namespace fs = std::filesystem;

extern "C" void __real_SDL_RenderPresent(SDL_Renderer* renderer);

namespace {

GameDirector* gGame = nullptr;
Uint32 gNow = 1000;
long gFrame = 0;
std::string gPpmFolder;
std::set<long> gPpmFrames;

// The script: per state and visit of it, what the keyboard does on which frame of the visit.
Uint8 gState = 255;
int gVisits[256] = {};
long gFrameOfVisit = 0;
// A key held from frame `from` for HOLD frames of the visit.
const long HOLD = 4;
struct Tap {
    Uint8 state;
    int visit;
    long from;
    SDL_Scancode key;
};
const long GAP = 12;  // frames between taps: the menu's latch sees every key up in between
const Tap SCRIPT[] = {
    // The second title: the menu, OPTIONS, down to [CANCEL] and back, then PLAY.
    {GAME_STATE_TITLE, 2, 160, SDL_SCANCODE_SPACE},
    {GAME_STATE_TITLE, 2, 160 + GAP, SDL_SCANCODE_DOWN},
    {GAME_STATE_TITLE, 2, 160 + 2 * GAP, SDL_SCANCODE_RETURN},
    {GAME_STATE_TITLE, 2, 160 + 4 * GAP, SDL_SCANCODE_DOWN},
    {GAME_STATE_TITLE, 2, 160 + 5 * GAP, SDL_SCANCODE_DOWN},
    {GAME_STATE_TITLE, 2, 160 + 6 * GAP, SDL_SCANCODE_DOWN},
    {GAME_STATE_TITLE, 2, 160 + 7 * GAP, SDL_SCANCODE_RETURN},
    {GAME_STATE_TITLE, 2, 160 + 9 * GAP, SDL_SCANCODE_RETURN},
    // The game: walk and shoot after the banner, pause, continue.
    {GAME_STATE_PLAYING, 2, 200, SDL_SCANCODE_W},
    {GAME_STATE_PLAYING, 2, 215, SDL_SCANCODE_Q},
    {GAME_STATE_PLAYING, 2, 230, SDL_SCANCODE_E},
    {GAME_STATE_PLAYING, 2, 300, SDL_SCANCODE_ESCAPE},
    {GAME_STATE_PLAYING, 2, 360, SDL_SCANCODE_RETURN},
    // Game over: NO, to the title.
    {GAME_STATE_GAME_OVER_SCREEN, 1, 120, SDL_SCANCODE_DOWN},
    {GAME_STATE_GAME_OVER_SCREEN, 1, 120 + 2 * GAP, SDL_SCANCODE_RETURN},
};
// Held for a while in the game, so the player walks into the balloons.
const long WALK_FROM = 400;
const long WALK_FOR = 60;
const long GIVE_UP_FRAMES = 40000;  // a script that missed its screen still ends

Uint8* keyboard() {
    return const_cast<Uint8*>(SDL_GetKeyboardState(nullptr));
}

void followScript() {
    const Uint8 state = gGame->getGameStatus();
    if (state != gState) {
        gState = state;
        gVisits[state]++;
        gFrameOfVisit = 0;
    }
    const long f = gFrameOfVisit++;
    for (const Tap& tap : SCRIPT) {
        if (tap.state != state || tap.visit != gVisits[state]) continue;
        if (f == tap.from) {
            keyboard()[tap.key] = 1;
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.keysym.scancode = tap.key;
            SDL_PushEvent(&e);
        }
        if (f == tap.from + HOLD) {
            keyboard()[tap.key] = 0;
            SDL_Event e{};
            e.type = SDL_KEYUP;
            e.key.state = SDL_RELEASED;
            e.key.keysym.scancode = tap.key;
            SDL_PushEvent(&e);
        }
    }
    if (state == GAME_STATE_PLAYING && gVisits[state] == 2) keyboard()[SDL_SCANCODE_RIGHT] = f >= WALK_FROM && f < WALK_FROM + WALK_FOR;
    // The third title ends the run, as does a script that lost its way.
    if ((state == GAME_STATE_TITLE && gVisits[state] == 3 && f == 100) || gFrame == GIVE_UP_FRAMES) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

Uint64 hashOf(const std::vector<Uint8>& pixels) {
    Uint64 h = 1469598103934665603ull;
    for (Uint8 b : pixels) h = (h ^ b) * 1099511628211ull;
    return h;
}

void writePpm(const std::vector<Uint8>& argb, int w, int h) {
    const std::string path = gPpmFolder + "/frame-" + std::to_string(gFrame) + ".ppm";
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (size_t i = 0; i < argb.size(); i += 4) {
        const Uint8 rgb[3] = {argb[i + 2], argb[i + 1], argb[i]};
        fwrite(rgb, 1, 3, f);
    }
    fclose(f);
}

Uint32 scriptClock() {
    return gNow;
}

// The sound of the run: null without --audio.
FILE* gAudio = nullptr;
Uint32 gAudioFrom = 0;  // the clock when the device opened
long gAudioBuffers = 0;

// The callback, as SDL's audio thread calls it, for every buffer due by the clock.
void writeDueAudio() {
    const long due = long(gNow - gAudioFrom) * VA_DEVICE_FREQ / 1000 / VA_BUFFER_FRAMES;
    Uint8 buffer[VA_BUFFER_FRAMES * VA_DEVICE_CHANNELS * sizeof(Sint16)];
    for (; gAudioBuffers < due; gAudioBuffers++) {
        VA_FillMusicRing();
        SDL_LockAudioDevice(VA_GetDevice());
        audioCallback(nullptr, buffer, int(sizeof buffer));
        SDL_UnlockAudioDevice(VA_GetDevice());
        fwrite(buffer, 1, sizeof buffer, gAudio);
    }
}

}  // namespace

// Every present of the game's code comes here first (linked with --wrap=SDL_RenderPresent).
extern "C" void __wrap_SDL_RenderPresent(SDL_Renderer* renderer) {
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::vector<Uint8> pixels(size_t(w) * size_t(h) * 4);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
    SDL_SetRenderTarget(renderer, target);
    printf("%ld %d %016llx\n", gFrame, int(gGame->getGameStatus()), (unsigned long long)hashOf(pixels));
    if (gPpmFrames.count(gFrame)) writePpm(pixels, w, h);
    __real_SDL_RenderPresent(renderer);
    gFrame++;
    gNow += TICKS_SPEED + 2;
    if (gAudio != nullptr) writeDueAudio();
    followScript();
}

int main(int argc, char* argv[]) {
    unsigned seed = 7;
    if (argc > 2 && std::string(argv[1]) == "--seed") {
        seed = unsigned(strtoul(argv[2], nullptr, 10));
        argc -= 2;
        argv += 2;
    }
    const bool audio = argc > 2 && std::string(argv[2]) == "--audio";
    if (argc < 2 || (audio && argc < 4)) {
        fprintf(stderr, "usage: brewquake-framedump [--seed N] GAME_FOLDER [--audio RAW_FILE] [PPM_FOLDER FRAME...]\n");
        return 2;
    }
    const int arg = audio ? 4 : 2;
    if (audio && (gAudio = fopen(argv[3], "wb")) == nullptr) {
        fprintf(stderr, "brewquake-framedump: cannot write %s\n", argv[3]);
        return 1;
    }
    if (argc > arg) gPpmFolder = argv[arg];
    for (int i = arg + 1; i < argc; i++) gPpmFrames.insert(atol(argv[i]));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    // A scratch copy of the folder: the run saves its data files there.
    std::error_code ec;
    const fs::path scratch = fs::temp_directory_path() / ("brewquake-framedump-" + std::to_string(getpid()));
    fs::create_directories(scratch / "bin", ec);
    fs::create_directories(scratch / "data", ec);
    fs::copy(fs::path(argv[1]) / "media", scratch / "media", fs::copy_options::recursive, ec);
    if (fs::exists(fs::path(argv[1]) / "data" / "demo.bin"))
        fs::copy_file(fs::path(argv[1]) / "data" / "demo.bin", scratch / "data" / "demo.bin", ec);

    StartUpOptions options;
    options.executablePath = (scratch / "bin" / "brewquake").string();
    options.clock = scriptClock;
    options.seed = seed;
    StartUpResult started;
    {
        // The game's own start-up messages stay out of the list.
        QuietStdout quiet;
        gGame = GameDirector::startUp(options, &started);
    }
    const bool ok = started == START_UP_DONE;
    if (!ok) {
        fprintf(stderr, "brewquake-framedump: the game did not start from %s\n", argv[1]);
        return 1;
    }
    if (gAudio != nullptr) {
        SDL_PauseAudioDevice(VA_GetDevice(), 1);
        gAudioFrom = gNow;
    }
    gGame->runStates();
    delete gGame;
    setGameClock(nullptr);
    if (gAudio != nullptr) fclose(gAudio);
    fs::remove_all(scratch, ec);
    fprintf(stderr, "brewquake-framedump: %ld frames, visits: title %d, playing %d, game over %d\n", gFrame,
            gVisits[GAME_STATE_TITLE], gVisits[GAME_STATE_PLAYING], gVisits[GAME_STATE_GAME_OVER_SCREEN]);
    return 0;
}
