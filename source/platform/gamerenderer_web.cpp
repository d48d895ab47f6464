// SPDX-License-Identifier: MIT
// The choice of the game's renderer in a browser page: SDL's software renderer, which draws the
// frame in the game's own memory and hands it to the canvas once per present. It draws the same
// pixels as the native software renderer, and costs the browser less than SDL's WebGL renderer for
// a 256 x 192 screen (HACKING.md, "Web", has both measured). SDL_RENDER_DRIVER names another.
#include "platform/gamerenderer.h"

void GameRendererChoice::start(const std::string& probeProgram) {
    mProbe.start(probeProgram);
}

SDL_Renderer* GameRendererChoice::create(SDL_Window* window) {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked == nullptr || softwareRendererAsked()) return createSoftwareRenderer(window);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    return renderer != nullptr ? renderer : createSoftwareRenderer(window);
}
