// SPDX-License-Identifier: MIT
// The one clock every loop of the game reads. It is the system's (systemTicks) unless a test points
// it at a clock of its own to run a screen faster than real time.
#pragma once

#include <SDL2/SDL.h>

typedef Uint32 (*GameClockSource)();

// Milliseconds since start-up, as SDL_GetTicks() gives them.
Uint32 gameTicks();

// The system's clock behind gameTicks (gameclock_<system>.cpp): SDL_GetTicks() on a desktop; in a
// browser page the time of the animation frame the game's loop was last woken for, so that passes
// woken a frame apart are a frame apart on the clock, however late the browser ran each of them.
Uint32 systemTicks();

// Replaces the clock; nullptr restores SDL_GetTicks(). For tests and tools only.
void setGameClock(GameClockSource source);

// True while a replacement runs the clock. Time is then the test's or tool's own, and nothing
// of the game waits for real time to pass (the frame pacing stands still).
bool gameClockReplaced();
