// SPDX-License-Identifier: MIT
// The frame pacer's clock in a browser page: SDL's counter (the page's high-resolution time), and
// waits that hand the page back to the browser until its next animation frame, the display's own
// beat. A loop that never waited would hold the page for ever, nothing painted and no key read, so
// a present that is not waited for still waits for the next animation frame.
//
// A wait for a later frame of the pacer's grid takes the first animation frame that comes within
// WEB_FRAME_EARLINESS of it: on a 60 Hz display every animation frame, whose time falls a little
// before or after the grid's; on a 120 Hz one every second. Timers would not do: they wake a
// millisecond or two late, and the grid then makes the next frame as much shorter.
#include "platform/framepacer.h"

#include <emscripten.h>

#include "constants.h"
#include "platform/animationframe.h"

namespace {

// How much sooner than the grid's frame an animation frame may come and be taken for it, in
// frames: more than a frame's drawing takes, less than half the frame a 120 Hz display gives.
const double WEB_FRAME_EARLINESS = 0.4;

Uint64 systemNow() {
    return SDL_GetPerformanceCounter();
}

void systemSleep(Uint64 counts) {
    const double earlyMs = WEB_FRAME_EARLINESS * 1000.0 / double(FRAME_RATE_HZ);
    const double dueMs = emscripten_get_now() + double(counts) * 1000.0 / double(SDL_GetPerformanceFrequency());
    waitForAnimationFrameUntil(dueMs, earlyMs);
}

}  // namespace

PacingClock systemPacingClock() {
    return PacingClock{systemNow, SDL_GetPerformanceFrequency(), systemSleep, waitForAnimationFrame};
}
