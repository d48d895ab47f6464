// SPDX-License-Identifier: MIT
// The browser's animation frames: requestAnimationFrame, awaited through ASYNCIFY.
#include "platform/animationframe.h"

#include <emscripten.h>

namespace {

// The frame's own time, the same for every callback of that frame, as the browser gives it. Outside
// a page (the unit tests under node) there are no animation frames: a timer stands in.
EM_ASYNC_JS(double, nextAnimationFrame, (), {
    return await new Promise(function(resolve) {
        if (typeof requestAnimationFrame == 'function')
            requestAnimationFrame(resolve);
        else
            setTimeout(function() { resolve(performance.now()); }, 1);
    });
});

bool gSeen = false;
double gLastFrameMs = 0;

}  // namespace

void waitForAnimationFrame() {
    gLastFrameMs = nextAnimationFrame();
    gSeen = true;
}

bool animationFrameSeen() {
    return gSeen;
}

double lastAnimationFrameMs() {
    return gLastFrameMs;
}
