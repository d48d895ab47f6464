// SPDX-License-Identifier: MIT
// The game's clock: SDL_GetTicks() or a replacement set by a test.
#include "platform/gameclock.h"

namespace {
GameClockSource gClockSource = nullptr;
}

Uint32 gameTicks() {
    return gClockSource ? gClockSource() : SDL_GetTicks();
}

void setGameClock(GameClockSource source) {
    gClockSource = source;
}

bool gameClockReplaced() {
    return gClockSource != nullptr;
}
