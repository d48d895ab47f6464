// SPDX-License-Identifier: MIT
// The game's clock on Windows: SDL's milliseconds since its start.
#include "platform/gameclock.h"

Uint32 systemTicks() {
    return SDL_GetTicks();
}
