// SPDX-License-Identifier: MIT
// The one clock every loop of the game reads. It is SDL_GetTicks() unless a test points it at a
// clock of its own to run a screen faster than real time.
#pragma once

#include <SDL2/SDL.h>

typedef Uint32 (*GameClockSource)();

// Milliseconds since start-up, as SDL_GetTicks() gives them.
Uint32 gameTicks();

// Replaces the clock; nullptr restores SDL_GetTicks(). For tests and tools only.
void setGameClock(GameClockSource source);

// True while a replacement runs the clock. Time is then the test's or tool's own, and nothing
// of the game waits for real time to pass (the frame pacing stands still).
bool gameClockReplaced();
