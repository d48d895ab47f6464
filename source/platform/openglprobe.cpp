// SPDX-License-Identifier: MIT
// Which OpenGL rasterisers run on the CPU, and the answer to the probe; the probe that starts the
// answering process is openglprobe_<system>.cpp.
#include "platform/openglprobe.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Rasterisers that run on the CPU: Mesa's llvmpipe and softpipe, its older swrast (whose
// renderer string is "Software Rasterizer").
const char* const SOFTWARE_RASTERISERS[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer"};

const unsigned GL_RENDERER_NAME = 0x1F01;  // glGetString(GL_RENDERER)
typedef const unsigned char* (*GlGetString)(unsigned);

}  // namespace

int answerOpenGlProbe() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 0;
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    GlGetString getString = context != nullptr ? (GlGetString)SDL_GL_GetProcAddress("glGetString") : nullptr;
    const char* name = getString != nullptr ? (const char*)getString(GL_RENDERER_NAME) : nullptr;
    if (name != nullptr) fputs(name, stdout);
    // The game has its answer as soon as the output closes; a driver slow to let go holds only
    // this process, which the game ends then.
    fclose(stdout);
    if (context != nullptr) SDL_GL_DeleteContext(context);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

bool isSoftwareOpenGl(const std::string& glRenderer) {
    std::string lower = glRenderer;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* name : SOFTWARE_RASTERISERS) {
        if (lower.find(name) != std::string::npos) return true;
    }
    return false;
}
