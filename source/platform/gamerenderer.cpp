// SPDX-License-Identifier: MIT
// The software renderer and the layout of the game's render targets, on every system.
#include "platform/gamerenderer.h"

// Not through a texture of an accelerated renderer, which on a machine without a GPU is the very
// rasteriser to avoid, and which loads the OpenGL driver (some 90 MB) even where there is a GPU.
// Nothing holds its presents; the frame pacing gives the beat.
SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

bool softwareRendererAsked() {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return asked != nullptr && SDL_strcasecmp(asked, "software") == 0;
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
