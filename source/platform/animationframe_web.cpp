// SPDX-License-Identifier: MIT
// The browser's animation frames: requestAnimationFrame, awaited through ASYNCIFY.
#include "platform/animationframe.h"

#include <emscripten.h>

#include "constants.h"

namespace {

// The frame's own time, the same for every callback of that frame, as the browser gives it. Outside
// a page (the unit tests under node) there are no animation frames: a timer stands in for a display
// of standInFrameMs frames, on the program's own clock (emscripten_get_now's, which in node is not
// performance.now()'s).
EM_ASYNC_JS(double, nextAnimationFrame, (double standInFrameMs), {
    return await new Promise(function(resolve) {
        if (typeof requestAnimationFrame == 'function') {
            requestAnimationFrame(resolve);
            return;
        }
        // node's timers may end a fraction of a millisecond early: the frame comes no sooner.
        var next = (Math.floor(_emscripten_get_now() / standInFrameMs) + 1) * standInFrameMs;
        (function wait() {
            var left = next - _emscripten_get_now();
            if (left > 0)
                setTimeout(wait, left);
            else
                resolve(next);
        })();
    });
});

bool gSeen = false;
double gLastFrameMs = 0;
double gStandInFrameMs = 1000.0 / double(FRAME_RATE_HZ);

}  // namespace

void waitForAnimationFrame() {
    // The clock never runs back from a grid frame read ahead of the display's own.
    const double frameMs = nextAnimationFrame(gStandInFrameMs);
    if (!gSeen || frameMs > gLastFrameMs) gLastFrameMs = frameMs;
    gSeen = true;
}

void waitForAnimationFrameUntil(double dueMs, double earlyMs) {
    do {
        waitForAnimationFrame();
    } while (emscripten_get_now() + earlyMs < dueMs);
    gLastFrameMs = dueMs;
}

void setStandInFrameMs(double frameMs) {
    gStandInFrameMs = frameMs;
}

bool animationFrameSeen() {
    return gSeen;
}

double lastAnimationFrameMs() {
    return gLastFrameMs;
}
