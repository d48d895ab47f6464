// SPDX-License-Identifier: MIT
// SDL2 on the target, headless as the game's tests run it: the dummy video driver, a software
// renderer drawing into a target texture whose pixels are read back, and an audio device whose
// callback's samples reach the driver.
//   sdl_check                 exits 0 when all of that works (Windows: the dummy audio driver)
//   sdl_check --audio NAME    with that audio driver instead
//   sdl_check --exit N        exits N at once (the check that a failure reaches ctest)
// The web build has no threads, and SDL's dummy audio driver needs one: there the check runs
// SDL's Web Audio driver under node against web-audio-stand-in.js, which asks for one buffer.
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int WIDTH = 16, HEIGHT = 8;
constexpr Uint32 BACKGROUND = 0xFF102030, SQUARE = 0xFFE0C040;  // ARGB8888
constexpr SDL_Rect SQUARE_RECT{4, 2, 3, 3};

int fail(const char* what) {
    std::fprintf(stderr, "sdl_check: %s: %s\n", what, SDL_GetError());
    return 1;
}

void setColor(SDL_Renderer* renderer, Uint32 argb) {
    SDL_SetRenderDrawColor(renderer, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
}

constexpr Sint16 TONE = 0x2000;  // every sample the callback writes
std::atomic<int> callbacks{0};

void tone(void*, Uint8* stream, int len) {
    auto* samples = reinterpret_cast<Sint16*>(stream);
    for (int i = 0; i < len / 2; ++i) samples[i] = TONE;
    ++callbacks;
}

// True once the driver has taken a buffer from the callback.
bool audioFlows() {
#ifdef __EMSCRIPTEN__
    return EM_ASM_INT({ return globalThis.webAudioStandIn ? webAudioStandIn.process() : 0; }) > 0;
#else
    constexpr Uint32 AUDIO_WAIT_MS = 2000;
    for (Uint32 start = SDL_GetTicks(); callbacks == 0 && SDL_GetTicks() - start < AUDIO_WAIT_MS;) SDL_Delay(10);
    return callbacks > 0;
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--exit") == 0) return std::atoi(argv[2]);
    const char* audioDriver = argc == 3 && std::strcmp(argv[1], "--audio") == 0 ? argv[2] : "dummy";

    // Set as hints rather than read from the environment, which the web build under node lacks.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, audioDriver);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return fail("SDL_Init");

    SDL_Window* window = SDL_CreateWindow("sdl_check", 0, 0, WIDTH, HEIGHT, 0);
    if (window == nullptr) return fail("SDL_CreateWindow");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) return fail("SDL_CreateRenderer");
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, WIDTH, HEIGHT);
    if (texture == nullptr || SDL_SetRenderTarget(renderer, texture) != 0) return fail("target texture");

    setColor(renderer, BACKGROUND);
    SDL_RenderClear(renderer);
    setColor(renderer, SQUARE);
    SDL_RenderFillRect(renderer, &SQUARE_RECT);
    Uint32 pixels[WIDTH * HEIGHT];
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, WIDTH * 4) != 0)
        return fail("SDL_RenderReadPixels");
    int wrong = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            const SDL_Point point{x, y};
            const Uint32 expected = SDL_PointInRect(&point, &SQUARE_RECT) ? SQUARE : BACKGROUND;
            if (pixels[y * WIDTH + x] != expected) ++wrong;
        }
    if (wrong != 0) {
        std::fprintf(stderr, "sdl_check: %d of %d pixels read back wrong\n", wrong, WIDTH * HEIGHT);
        return 1;
    }

    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = tone;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) return fail("SDL_OpenAudioDevice");
    SDL_PauseAudioDevice(device, 0);
    if (!audioFlows()) {
        std::fprintf(stderr, "sdl_check: the %s audio driver took no samples\n", audioDriver);
        return 1;
    }
    SDL_CloseAudioDevice(device);

    std::printf("sdl_check: SDL %d.%d.%d, %s video, %s audio: drawn, read back and played\n", SDL_MAJOR_VERSION,
                SDL_MINOR_VERSION, SDL_PATCHLEVEL, SDL_GetCurrentVideoDriver(), SDL_GetCurrentAudioDriver());
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
