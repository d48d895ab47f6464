// SPDX-License-Identifier: MIT
// The 60 Hz beat of the drawn frames where no display gives one: the dummy video driver, SDL's
// software renderer, a GPU driver with vertical sync off. The director calls presented() around
// every present of a state loop.
#pragma once

#include <SDL2/SDL.h>

// A present of an accelerated renderer that takes FRAME_PACING_MIN_MS (ms) or more was held by
// the display's vertical sync, which then gives the beat.
const Uint32 FRAME_PACING_MIN_MS = 2;

// Where the pacer reads the time and how it waits, in the units of one counter. The game's is
// SDL's high-resolution performance counter and a sleep of the thread; tests give their own.
struct PacingClock {
    Uint64 (*now)();
    Uint64 frequency;  // counts per second
    void (*sleep)(Uint64 counts);
    // Called after a present that is not waited for, where a loop that never waits would keep
    // the system from showing anything (a browser page); null elsewhere.
    void (*yield)() = nullptr;
};

// SDL_GetPerformanceCounter and a sleep that gives the processor away (no busy-wait).
PacingClock systemPacingClock();

class FramePacer {
public:
    explicit FramePacer(PacingClock clock = systemPacingClock());

    // Whether a present that takes FRAME_PACING_MIN_MS or more was held by a display's vertical
    // sync, which then gives the beat and is never waited on top of. SDL's software renderer
    // holds nothing however long its present takes, so it has no say.
    void setDisplayMayPace(bool mayPace);

    // The counter now.
    Uint64 now() const;

    // After a present that ran from `before` to `after` (counter readings): waits until the next
    // frame of a grid of exactly 1/60 s, counted from the first present after a change of pace.
    // A present that ends later than its frame is not waited for, and the next frame keeps to
    // the grid; one that ends more than a whole frame late (a stall, a state loading its media)
    // starts a new grid from itself instead of hurrying to catch up.
    void presented(Uint64 before, Uint64 after);

private:
    // The clock's yield, when it has one, for a present that is not slept after.
    void yieldUnwaited();
    // A new grid from now, after the yield.
    void startGrid();

    PacingClock mClock;
    bool mDisplayMayPace;
    bool mRunning;    // a grid is laid
    Uint64 mStart;    // the present the grid counts from
    Uint64 mFrames;   // frames of the grid since mStart
};
