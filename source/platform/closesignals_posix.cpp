// SPDX-License-Identifier: MIT
// Close requests on POSIX systems: SIGHUP, SIGTERM and SIGINT, noted by a handler.
#include "platform/closesignals.h"

#include <SDL2/SDL.h>
#include <signal.h>

namespace {

const int CLOSE_SIGNALS[] = {SIGHUP, SIGTERM, SIGINT};
const int CLOSE_SIGNAL_COUNT = int(sizeof(CLOSE_SIGNALS) / sizeof(CLOSE_SIGNALS[0]));

volatile sig_atomic_t gRequested = 0;
bool gWatching = false;
struct sigaction gBefore[CLOSE_SIGNAL_COUNT];

// All a handler may safely do: note the request, for the main thread to act on.
void noteRequest(int) {
    gRequested = 1;
}

}  // namespace

void watchCloseRequests() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    gRequested = 0;
    if (gWatching) return;
    struct sigaction noted = {};
    noted.sa_handler = noteRequest;
    sigemptyset(&noted.sa_mask);
    noted.sa_flags = SA_RESTART;  // a file being written goes on being written
    for (int i = 0; i < CLOSE_SIGNAL_COUNT; i++) {
        sigaction(CLOSE_SIGNALS[i], nullptr, &gBefore[i]);
        if (gBefore[i].sa_handler != SIG_IGN) sigaction(CLOSE_SIGNALS[i], &noted, nullptr);
    }
    gWatching = true;
}

void unwatchCloseRequests() {
    if (gWatching) {
        for (int i = 0; i < CLOSE_SIGNAL_COUNT; i++) sigaction(CLOSE_SIGNALS[i], &gBefore[i], nullptr);
    }
    gWatching = false;
    gRequested = 0;
}

bool closeRequested() {
    return gRequested != 0;
}
