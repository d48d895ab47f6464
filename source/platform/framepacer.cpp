// SPDX-License-Identifier: MIT
// FramePacer: presents on a drift-free 60 Hz grid of a counter (the system's clock and wait are in
// framepacer_<system>.cpp).
#include "platform/framepacer.h"

#include "constants.h"

FramePacer::FramePacer(PacingClock clock)
    : mClock(clock), mDisplayMayPace(true), mRunning(false), mStart(0), mFrames(0) {}

void FramePacer::setDisplayMayPace(bool mayPace) {
    mDisplayMayPace = mayPace;
}

Uint64 FramePacer::now() const {
    return mClock.now();
}

void FramePacer::presented(Uint64 before, Uint64 after) {
    const Uint64 heldBy = FRAME_PACING_MIN_MS * mClock.frequency / 1000;
    if (mDisplayMayPace && after - before >= heldBy) {
        mRunning = false;
        yieldUnwaited();
        return;
    }
    if (!mRunning) {
        mRunning = true;
        startGrid();
        return;
    }
    mFrames++;
    // Each frame's end from the start of the grid, never from the frame before: the rounding
    // of one frame and a late wake-up do not add up.
    const Uint64 due = mStart + mFrames * mClock.frequency / FRAME_RATE_HZ;
    if (after >= due) {
        if (after - due > mClock.frequency / FRAME_RATE_HZ) {
            startGrid();
        } else {
            yieldUnwaited();
        }
        return;
    }
    mClock.sleep(due - after);
}

// The grid counts from when the system gives the loop back: where a yield waits for the display's
// next frame (a browser's animation frame), from that frame, so that the first frame of the grid
// is a whole frame like the others.
void FramePacer::startGrid() {
    yieldUnwaited();
    mStart = mClock.now();
    mFrames = 0;
}

void FramePacer::yieldUnwaited() {
    if (mClock.yield != nullptr) mClock.yield();
}
