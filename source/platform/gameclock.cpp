// SPDX-License-Identifier: MIT
// The game's clock: the system's (gameclock_<system>.cpp) or a replacement set by a test.
#include "platform/gameclock.h"

namespace {
GameClockSource gClockSource = nullptr;
}

Uint32 gameTicks() {
    return gClockSource ? gClockSource() : systemTicks();
}

void setGameClock(GameClockSource source) {
    gClockSource = source;
}

bool gameClockReplaced() {
    return gClockSource != nullptr;
}
