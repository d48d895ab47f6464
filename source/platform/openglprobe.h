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

// The option with which the game's own executable answers the probe instead of starting the game.
// The game gives it to itself only; --help does not list it.
const char* const OPENGL_PROBE_OPTION = "--opengl-probe";

// True when an OpenGL renderer string (GL_RENDERER) names a rasteriser that runs on the CPU.
bool isSoftwareOpenGl(const std::string& glRenderer);

// The answer, in the process started with OPENGL_PROBE_OPTION: the GL_RENDERER of a hidden 1 x 1
// OpenGL window on standard output, nothing when the video driver has no OpenGL. Returns the exit
// status of that process.
int answerOpenGlProbe();

// The question is asked in a process of its own, the game's executable started afresh, with a
// connection of its own to the video driver, so the rasteriser's memory and threads end with it
// and the game keeps none of them. A fresh process, not a copy of the game's: the game may
// already run threads of other libraries' (an overlay or a recorder preloaded into every program,
// an emulator's), whose locks a copy would hold for ever. It runs while the game starts SDL, the
// mixer and the window.
class OpenGlProbe {
public:
    OpenGlProbe() = default;
    ~OpenGlProbe();
    OpenGlProbe(const OpenGlProbe&) = delete;
    OpenGlProbe& operator=(const OpenGlProbe&) = delete;

    // Starts `program`, the game's own executable, with OPENGL_PROBE_OPTION. Nothing starts when
    // `program` is empty or cannot be started, or when the player or a test has told SDL which
    // renderer to use (SDL_RENDER_DRIVER).
    void start(const std::string& program);
    bool started() const { return mChild > 0; }

    // The answer's GL_RENDERER: empty when nothing was started, the video driver has no OpenGL,
    // or no answer came within timeoutMs. The process is ended then, whatever it still does.
    std::string renderer(Uint32 timeoutMs);

private:
    void reap();

    long mChild = -1;  // the system's id of the process, while it runs
    int mPipe = -1;    // the end of its answer the game reads
};
