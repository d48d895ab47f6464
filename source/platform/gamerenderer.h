// SPDX-License-Identifier: MIT
// The renderer the game draws with, and the pixel layout of its render targets. A GPU keeps SDL's
// accelerated renderer with vertical sync (on Windows its Direct3D 11 one); a device that
// rasterises on the CPU (an OpenGL such as llvmpipe, Windows' basic render driver), or none at all,
// gets SDL's software renderer drawing straight into the window, as does SDL_RENDER_DRIVER set to
// software. GameDirector::initSDL starts the choice before SDL starts, so that the OpenGL probe
// answers meanwhile, and makes the renderer once the window exists. How the device is asked is
// gamerenderer_<system>.cpp.
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "platform/openglprobe.h"

class GameRendererChoice {
public:
    // Before SDL_Init: the OpenGL probe, answered by `probeProgram` (OpenGlProbe::start), asks
    // meanwhile. SDL_RENDER_DRIVER set by the player or a test names the renderer instead.
    void start(const std::string& probeProgram);
    // The renderer for the window, or null with the reason in SDL_GetError. The software renderer
    // asked for by name is made as the game's own choice makes it; any other is SDL's.
    SDL_Renderer* create(SDL_Window* window);

private:
    OpenGlProbe mProbe;
};

// SDL's software renderer for the window, drawing into the window's own pixels.
SDL_Renderer* createSoftwareRenderer(SDL_Window* window);

// True when the player or a test asked SDL for its software renderer by name (SDL_RENDER_DRIVER).
bool softwareRendererAsked();

// True for SDL's software renderer, which holds no present for a display's vertical sync.
bool isSoftwareRenderer(SDL_Renderer* renderer);

// The pixel format of the game's render targets. SDL's software renderer blends into a target of
// the window's own layout in its fast routines and copies it to the window by a plain stretch;
// into RGBA8888 it blends pixel by pixel in its general routine, several times slower. The
// picture is the same in either, every colour being 8 bits a channel.
Uint32 renderTargetFormat(SDL_Renderer* renderer, SDL_Window* window);
