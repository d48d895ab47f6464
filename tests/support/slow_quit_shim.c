// SPDX-License-Identifier: MIT
// A video driver slow to let go, preloaded into the game (LD_PRELOAD): SDL_Quit waits longer than
// start-up waits for the OpenGL probe's answer before SDL's own runs, as a GPU driver's teardown
// may. By it the probe's test sees that the answer comes before the answering process ends.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <unistd.h>

// Well past OPENGL_PROBE_TIMEOUT_MS.
static const unsigned SLOW_QUIT_S = 10;

void SDL_Quit(void) {
    sleep(SLOW_QUIT_S);
    void (*quit)(void) = (void (*)(void))dlsym(RTLD_NEXT, "SDL_Quit");
    if (quit != NULL) quit();
}
