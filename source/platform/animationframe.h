// SPDX-License-Identifier: MIT
// The browser's animation frames, the display's beat in a page: the frame pacer waits for them
// (framepacer_web.cpp) and the game's clock reads their time (gameclock_web.cpp). Web only.
#pragma once

// Hands the page back to the browser until its next animation frame (through ASYNCIFY).
void waitForAnimationFrame();

// Hands the page back until the first animation frame that comes at most `earlyMs` before `dueMs`
// (the page's milliseconds); the clock then reads `dueMs`, the frame of the pacer's grid it was
// woken for. A display faster than the game's beat (120, 144 Hz) gives frames closer together
// than a tick: read at each frame's own time, a paced present would now and then come less than a
// tick after the last one and draw without a tick.
void waitForAnimationFrameUntil(double dueMs, double earlyMs);
// Outside a page (the unit tests under node), the length of a frame of the stand-in display.
void setStandInFrameMs(double frameMs);
// True once an animation frame has been waited for.
bool animationFrameSeen();

// The time of the last animation frame waited for, in the page's milliseconds
// (emscripten_get_now's).
double lastAnimationFrameMs();
