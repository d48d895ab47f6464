// SPDX-License-Identifier: MIT
// Which OpenGL the machine has, asked before the game's renderer is made. On a machine without a
// GPU driver (a virtual machine, a remote desktop, a board without a working GL stack) SDL's
// OpenGL renderer runs on a software rasteriser such as Mesa's llvmpipe, which costs several
// times what SDL's own software renderer does for the same picture, and holds some 70 MB.
#pragma once

#include <SDL2/SDL.h>

#include <string>

// How long start-up waits for the probe's answer (ms); a driver that hangs longer keeps SDL's
// accelerated renderer, as if there were no answer.
const Uint32 OPENGL_PROBE_TIMEOUT_MS = 3000;

// True when an OpenGL renderer string (GL_RENDERER) names a rasteriser that runs on the CPU.
bool isSoftwareOpenGl(const std::string& glRenderer);

// The question is asked in a child process with a connection of its own to the video driver, so
// the rasteriser's memory and threads end with the child and the game keeps none of them. It
// runs while the game starts SDL, the mixer and the window.
class OpenGlProbe {
public:
    OpenGlProbe() = default;
    ~OpenGlProbe();
    OpenGlProbe(const OpenGlProbe&) = delete;
    OpenGlProbe& operator=(const OpenGlProbe&) = delete;

    // Starts the child. Nothing starts when the player or a test has told SDL which renderer
    // to use (SDL_RENDER_DRIVER), or when the process already runs more than one thread, whose
    // locks a fork would copy held.
    void start();
    bool started() const { return mChild > 0; }

    // The child's GL_RENDERER: empty when nothing was started, the video driver has no OpenGL,
    // or the child gave no answer within timeoutMs (it is then killed).
    std::string renderer(Uint32 timeoutMs);

private:
    void reap(bool kill);

    long mChild = -1;  // the system's id of the child, while it runs
    int mPipe = -1;    // the end of the child's answer the game reads
};
