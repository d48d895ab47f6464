// SPDX-License-Identifier: MIT
// The frame pacer's clock in a browser page: SDL's counter (the page's high-resolution time) and a
// wait that hands the page back to the browser (ASYNCIFY unwinds the game's loop into a timer and
// resumes it there). A loop that never waits would hold the page for ever: nothing would be
// painted and no key would come, so a present that is not waited for still yields, for no time.
#include "platform/framepacer.h"

#include <emscripten.h>

namespace {

const Uint64 MILLISECONDS_PER_SECOND = 1000u;

Uint64 systemNow() {
    return SDL_GetPerformanceCounter();
}

// The browser's timers count whole milliseconds: the wait ends at or before its frame, and the
// pacer's grid, counted from its start, keeps the frames from drifting.
void systemSleep(Uint64 counts) {
    emscripten_sleep(unsigned(counts * MILLISECONDS_PER_SECOND / SDL_GetPerformanceFrequency()));
}

void yieldToBrowser() {
    emscripten_sleep(0);
}

}  // namespace

PacingClock systemPacingClock() {
    return PacingClock{systemNow, SDL_GetPerformanceFrequency(), systemSleep, yieldToBrowser};
}
