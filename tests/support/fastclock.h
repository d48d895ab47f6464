// SPDX-License-Identifier: MIT
// A clock for tests that run the director's own loops faster than real time: every read is one
// tick and a millisecond later than the one before, so every tick test of a loop is due and the
// frame pacing never waits. The hook runs on every read: the tests' hand on the keyboard.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "constants.h"
#include "game/gamedirector.h"
#include "platform/gameclock.h"

inline Uint32 gNow = 0;
inline std::function<void()> gHook;
// A loop that never ends is stopped after this many reads (minutes of game time) and fails.
const Uint32 CLOCK_READ_LIMIT = 200000;
inline Uint32 gReads = 0;
// The director whose loops the read limit ends; without one the limit only counts.
inline GameDirector* gDirector = nullptr;

inline Uint32 fastClock() {
    gNow += TICKS_SPEED + 1;
    if (++gReads == CLOCK_READ_LIMIT && gDirector != nullptr) {
        ADD_FAILURE() << "a screen's loop did not end";
        gDirector->mGamePaused = false;
        gDirector->mGameStatus = GAME_STATE_QUIT;
    }
    if (gHook) gHook();
    return gNow;
}

// Points the game's clock at fastClock, at 1000 ms with no hook, the read limit watching `watched`.
inline void startFastClock(GameDirector* watched) {
    gNow = 1000;
    gReads = 0;
    gDirector = watched;
    gHook = nullptr;
    setGameClock(fastClock);
}

// Gives the game back the real clock.
inline void stopFastClock() {
    gHook = nullptr;
    gDirector = nullptr;
    setGameClock(nullptr);
}
