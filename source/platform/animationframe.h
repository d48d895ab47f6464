// SPDX-License-Identifier: MIT
// The browser's animation frames, the display's beat in a page: the frame pacer waits for them
// (framepacer_web.cpp) and the game's clock reads their time (gameclock_web.cpp). Web only.
#pragma once

// Hands the page back to the browser until its next animation frame (through ASYNCIFY).
void waitForAnimationFrame();

// True once an animation frame has been waited for.
bool animationFrameSeen();

// The time of the last animation frame waited for, in the page's milliseconds
// (emscripten_get_now's).
double lastAnimationFrameMs();
