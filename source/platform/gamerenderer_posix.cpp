// SPDX-License-Identifier: MIT
// The choice of the game's renderer on POSIX systems: the OpenGL probe's answer first.
#include "platform/gamerenderer.h"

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
