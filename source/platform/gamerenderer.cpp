// SPDX-License-Identifier: MIT
// The choice of the game's renderer and the layout of its render targets.
#include "platform/gamerenderer.h"

namespace {

// SDL's software renderer, drawing straight into the window's own pixels: not through a
// texture of an OpenGL renderer, which on a machine without a GPU is the very rasteriser to
// avoid, and which loads the OpenGL driver (some 90 MB) even where there is a GPU. Nothing holds
// its presents; the frame pacing gives the beat.
SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

// The player or a test asked SDL for its software renderer by name (SDL_RENDER_DRIVER).
bool softwareRendererAsked() {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return asked != nullptr && SDL_strcasecmp(asked, "software") == 0;
}

}  // namespace

void GameRendererChoice::start(const std::string& probeProgram) {
    mProbe.start(probeProgram);
}

// An OpenGL that rasterises on the CPU draws the same picture for several times the work of the
// software renderer; and where there is no accelerated renderer at all (the dummy driver, a
// console without OpenGL) the software renderer is what there is. However it comes to run, it is
// made the one way.
SDL_Renderer* GameRendererChoice::create(SDL_Window* window) {
    if (softwareRendererAsked() || isSoftwareOpenGl(mProbe.renderer(OPENGL_PROBE_TIMEOUT_MS)))
        return createSoftwareRenderer(window);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    return renderer != nullptr ? renderer : createSoftwareRenderer(window);
}

bool isSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Uint32 renderTargetFormat(SDL_Renderer* renderer, SDL_Window* window) {
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(window);
    const bool eightBitsAChannel = SDL_BYTESPERPIXEL(windowFormat) == 4 && SDL_PIXELLAYOUT(windowFormat) == SDL_PACKEDLAYOUT_8888;
    return isSoftwareRenderer(renderer) && eightBitsAChannel ? windowFormat : Uint32(SDL_PIXELFORMAT_RGBA8888);
}
