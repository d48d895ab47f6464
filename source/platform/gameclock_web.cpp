// SPDX-License-Identifier: MIT
// The game's clock in a browser page: the time of the animation frame the loop was woken for. The
// browser runs a frame's callback a millisecond or two late now and then; read at the moment, the
// clock would then show the next frame, on time, less than a tick later, and the playing loop would
// draw it without a tick. Before the first frame (start-up), SDL's own milliseconds.
#include <emscripten.h>

#include "platform/animationframe.h"
#include "platform/gameclock.h"

namespace {

// SDL_GetTicks() counts from SDL's start on the page's clock: where that start lies, taken once.
double gTicksOrigin = -1;
Uint32 gLastTicks = 0;  // the clock never runs back, from SDL's time to the first frame's

}  // namespace

Uint32 systemTicks() {
    if (gTicksOrigin < 0) gTicksOrigin = emscripten_get_now() - double(SDL_GetTicks());
    // A frame that began before the clock was first read counts as its start.
    const double sinceOrigin = animationFrameSeen() ? lastAnimationFrameMs() - gTicksOrigin : double(SDL_GetTicks());
    const Uint32 ticks = sinceOrigin > 0 ? Uint32(sinceOrigin) : 0;
    if (ticks > gLastTicks) gLastTicks = ticks;
    return gLastTicks;
}
